/*
 * Checks which data folder is chosen from an explicit override, XDG_DATA_HOME, HOME and the
 * account's home, in that order. Each case sets both variables through scoped guards, so cases do
 * not affect each other or the rest of the process.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/prefs/DataFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for one scope, restoring the old value after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_Name(name) {
        // Copied into a string before Apply, as setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) m_Old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(m_Old); }
    // A copy would restore the old value a second time, possibly over a newer one.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value removes the variable, while an empty string sets it to empty; the table tests both
    // for XDG.
    void Apply(const std::optional<std::string>& value) {
        if (value) setenv(m_Name, value->c_str(), 1);
        else unsetenv(m_Name);
    }
    const char* m_Name;
    std::optional<std::string> m_Old;
};

}  // namespace

TEST(DataFolder, ResolveFollowsOverrideThenXdgThenHome) {
    // Read from the user database, so it does not depend on HOME, which the last case unsets.
    const fs::path accountHome = getpwuid(getuid())->pw_dir;
    struct Case {
        const char* Name;
        std::optional<fs::path> Override;
        std::optional<std::string> Xdg;
        std::optional<std::string> Home;
        fs::path Expected;
    };
    const Case cases[] = {
        {"override wins over both", fs::path("/tmp/custom"), "/xdg", "/home/ann", "/tmp/custom"},
        {"relative override kept as given", fs::path("data"), std::nullopt, "/home/ann", "data"},
        {"absolute XDG", std::nullopt, "/xdg", "/home/ann", "/xdg/deflect"},
        {"relative XDG ignored", std::nullopt, "xdg", "/home/ann", "/home/ann/.local/share/deflect"},
        {"empty XDG ignored", std::nullopt, "", "/home/ann", "/home/ann/.local/share/deflect"},
        {"no XDG", std::nullopt, std::nullopt, "/home/ann", "/home/ann/.local/share/deflect"},
        {"no HOME uses the account's home", std::nullopt, std::nullopt, std::nullopt,
         accountHome / ".local/share/deflect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
        ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(DataFolder::Resolve(c.Override), c.Expected);
    }
}
