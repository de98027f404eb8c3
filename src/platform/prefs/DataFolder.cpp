/*
 * Chooses the directory for the game's data and takes an exclusive flock on a file inside it.
 * Resolve picks a path without touching the disk; Acquire creates the directory, opens the lock
 * file and tries the lock without waiting. The returned object owns the descriptor, so the lock
 * lasts as long as that object lives.
 */
#include "platform/prefs/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* k_AppFolder = "deflect";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path Home() {
    // An empty HOME counts as unset, because Environment gives "" for both.
    if (std::string home = Environment("HOME"); !home.empty()) return home;
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

fs::path& CurrentFolder() {
    // Resolved once, on the first call. SetCurrent assigns to this same object, so references
    // handed out by Current see the new path.
    static fs::path folder = DataFolder::Resolve(std::nullopt);
    return folder;
}

/// The process id the holder wrote into the lock file, as text; empty when it has not yet.
std::string HolderId(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : "";
}

bool WriteHolderId(int fd) {
    const std::string id = std::to_string(getpid());
    // Truncating first keeps old digits from trailing a shorter id: 678 written over 12345 would
    // read as 67845.
    return ftruncate(fd, 0) == 0 && pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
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

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const fs::path& folder, std::string* error) {
    auto unguarded = [&](const char* what, int cause) {
        Log::Error("Data folder " + folder.string() + ": cannot " + what + " its lock file (" + std::strerror(cause) +
                   "); a second game on it is not kept out");
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    };
    std::error_code ec;
    // A failure here is not checked, since the open below then fails and reports it.
    fs::create_directories(folder, ec);
    // No O_TRUNC: the file may belong to a running holder, whose id must stay readable. O_CLOEXEC
    // keeps an exec'd child from inheriting the descriptor and prolonging the lock.
    const int fd = open((folder / DataFolder::k_LockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return unguarded("open", errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as the read and the close may overwrite errno.
        const int cause = errno;
        const std::string holder = HolderId(fd);
        close(fd);
        if (cause != EWOULDBLOCK) return unguarded("lock", cause);
        if (error)
            *error = "the data folder " + folder.string() + " is in use by another running game" +
                     (holder.empty() ? "" : " (process " + holder + ")");
        return nullptr;
    }
    WriteHolderId(fd);  // only for a second game's message: the lock holds without it
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (m_Fd >= 0) close(m_Fd);
}

}  // namespace engine
