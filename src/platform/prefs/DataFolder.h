#pragma once
// The user's data folder: the preference store and the outside-service records live in it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
public:
    /// The preference store's file name inside the data folder.
    static constexpr std::string_view k_PreferencesFileName = "prefs.sqlite";
    /// The file a running game holds locked inside the data folder (it contains that process's id).
    static constexpr std::string_view k_LockFileName = "deflect.lock";

    /// The override (from --data-dir) when given; else $XDG_DATA_HOME/deflect when XDG_DATA_HOME is an absolute
    /// path; else $HOME/.local/share/deflect (the account's home from the user database when HOME is unset).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overrideDir);

    /// The process-wide data folder; Resolve(std::nullopt) until SetCurrent is called.
    static const std::filesystem::path& Current();
    static void SetCurrent(std::filesystem::path folder);
};

/// One process's hold on a data folder: two games on one folder would each write their own coins over
/// the other's. An flock on the lock file, so the system lets go when the process ends, however it ends,
/// and no stale lock is ever left behind.
class DataFolderLock {
public:
    /// The hold on `folder` (created when missing), or nullptr when another process holds it, with
    /// the reason in `error`. Where no lock file can be made (not a folder, read-only) an error line
    /// says so and the hold is empty: the preference store cannot write there either, so it keeps
    /// the game's data in memory and there is nothing for a second game to overwrite.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string* error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : m_Fd(fd) {}
    int m_Fd;  // -1 for an empty hold
};

}  // namespace engine
