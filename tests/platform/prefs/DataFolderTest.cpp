/*
 * Checks which folder is chosen for the game's data and that a lock keeps a second holder out of
 * it. The choice is tested as a table of override, XDG_DATA_HOME and HOME, with the environment
 * set for one row at a time. The lock is tested within one process, against a forked child that is
 * killed while holding it, and on a path where no lock file can be made. Error texts are compared
 * too, so their wording and the process number in them are part of what is fixed here.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/DataFolder.h"
#include "support/GameFixture.h"
#include "support/LogChecks.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for one scope, restoring the old value after.
class ScopedEnv {
public:
    // The old value is copied into a string before Apply runs, because setenv may invalidate the
    // pointer getenv returned. A variable that was unset leaves m_Old empty, and the destructor
    // then unsets it again. The name is kept as a bare pointer and must outlive this object.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_Name(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(m_Old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value and an empty value differ: the first removes the variable, the second sets it to
    // "". The table below has a row for each.
    void Apply(const std::optional<std::string>& value) {
        if (value) setenv(m_Name, value->c_str(), 1);
        else unsetenv(m_Name);
    }
    const char* m_Name;
    std::optional<std::string> m_Old;
};

}  // namespace

TEST(DataFolder, ResolveFollowsOverrideThenXdgThenHome) {
    // Read from the account database, which does not depend on HOME, so it can serve as the
    // expected result when HOME is unset.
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
        // The environment belongs to the whole process. Both variables are restored at the end of
        // the iteration, so no row sees the values of the one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
        ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(DataFolder::Resolve(c.Override), c.Expected);
    }
}

TEST(DataFolderLock, ASecondHoldOnTheSameFolderIsRefusedUntilTheFirstLetsGo) {
    test::TempFolder temp;
    const fs::path folder = temp.Path() / "data";  // made by the first hold
    std::string error;
    auto first = DataFolderLock::Acquire(folder, &error);
    ASSERT_TRUE(first) << error;
    // flock belongs to the open file, so a second open in this same process conflicts like another process.
    EXPECT_FALSE(DataFolderLock::Acquire(folder, &error));
    // The holder is this very process, so the message must carry its own process number.
    EXPECT_EQ(error, "the data folder " + folder.string() + " is in use by another running game (process " +
                         std::to_string(getpid()) + ")");
    EXPECT_TRUE(DataFolderLock::Acquire(temp.Path() / "other", &error)) << "another folder is free: " << error;

    // Destroying the holder is what lets go of the lock.
    first.reset();
    EXPECT_TRUE(DataFolderLock::Acquire(folder, &error)) << error;
}

TEST(DataFolderLock, AKilledHolderLeavesNoStaleLock) {
    test::TempFolder temp;
    // The child reports through this pipe once it has tried for the lock. Without it the parent
    // could try first and win.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        auto lock = DataFolderLock::Acquire(temp.Path(), nullptr);
        const char held = lock ? 'y' : 'n';
        // _exit ends the child without running the destructors or exit handlers it inherited from
        // the test process.
        if (write(ready[1], &held, 1) != 1) _exit(1);
        pause();  // until the parent kills it
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(held, 'y');
    std::string error;
    EXPECT_FALSE(DataFolderLock::Acquire(temp.Path(), &error));
    EXPECT_NE(error.find("(process " + std::to_string(holder) + ")"), std::string::npos) << error;

    kill(holder, SIGKILL);
    // Waits until the child is really gone. SIGKILL is delivered asynchronously, so trying for the
    // lock straight after kill could still find it held.
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(DataFolderLock::Acquire(temp.Path(), &error)) << error;
}

TEST(DataFolderLock, AFolderWithNoRoomForTheLockFileIsUsedUnguardedWithAnErrorLine) {
    test::TempFolder temp;
    const fs::path notAFolder = temp.Path() / "file";
    // The temporary stream closes at the end of the statement. A path below a regular file then
    // fails with "Not a directory", whatever rights the user has.
    std::ofstream(notAFolder) << "x";
    CaptureSink logs;
    std::string error;
    EXPECT_TRUE(DataFolderLock::Acquire(notAFolder / "data", &error)) << error;
    EXPECT_EQ(test::Errors(logs), std::vector<std::string>{"Data folder " + (notAFolder / "data").string() +
                                                           ": cannot open its lock file (Not a directory); a second "
                                                           "game on it is not kept out"});
}
