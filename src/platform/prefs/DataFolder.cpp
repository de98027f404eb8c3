#include "platform/prefs/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* k_AppFolder = "deflect";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path Home() {
    if (std::string home = Environment("HOME"); !home.empty()) return home;
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

fs::path& CurrentFolder() {
    static fs::path folder = DataFolder::Resolve(std::nullopt);
    return folder;
}

}  // namespace

fs::path DataFolder::Resolve(const std::optional<fs::path>& overrideDir) {
    if (overrideDir) return *overrideDir;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (fs::path xdg = Environment("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / k_AppFolder;
    return Home() / ".local" / "share" / k_AppFolder;
}

const fs::path& DataFolder::Current() { return CurrentFolder(); }
void DataFolder::SetCurrent(fs::path folder) { CurrentFolder() = std::move(folder); }

}  // namespace engine
