#pragma once
// Preference store: ints, floats and strings by key, persisted in one SQLite file.
//
// - One row per key with its kind. Reading a key that is absent, or that was stored with another kind, gives the
//   default passed in.
// - Write-through: every Set and Delete is its own committed transaction. When it returns, the value survives the
//   process being killed (WAL with synchronous=NORMAL; a power loss may roll back the last commits, never corrupt).
// - Nothing is cached; every Get reads the file's current row, except for a key whose failed write is kept (below).
// - Failures never throw: a failed read logs an error line and gives the default. A failed write (a full disk)
//   logs one error line and loses nothing while the process lives: the value is kept, reads see it, and the next
//   write, Checkpoint() and closing write it again (all kept values in one transaction) until it lands.
// - Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    /// WAL size in pages at which a commit checkpoints by itself; only reached when Checkpoint() is not called.
    static constexpr int k_WalPageLimit = 4096;

    /// Opens or creates the store, creating missing parent folders. Never fails: a file that is not a usable
    /// database (or a folder at the path) is moved aside to "<name>.corrupt-<timestamp>" and a fresh store is
    /// created; when even that cannot be done the store lives in memory for this run. On a full disk the file is
    /// opened for this process alone (no other connection can use it until it closes). Each logs an error line.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
    /// A store in memory only, for runs that must leave nothing behind and share no file (the level tool
    /// plays each level in processes of its own).
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = "");

    /// Stores the value under the key, replacing whatever the key held before, of any kind.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Folds the write-ahead log back into the file and truncates it. It syncs both to disk (milliseconds, more the
    /// longer the log), so call it where a stall is not seen: level load, pause. Closing the store does the same.
    /// Both first try again to write what a failed write kept.
    void Checkpoint();

    /// Counts the writes, deletes and checkpoints so far: whoever keeps a copy of the file elsewhere (the
    /// browser build keeps it in the browser's database) copies it again when this has moved.
    std::uint64_t Changes() const { return m_Changes; }

    /// The file the store lives in; empty when it fell back to memory.
    const std::filesystem::path& File() const { return m_File; }

    /// The process-wide store the game's storage layer reads through; not owned, may be null.
    static PreferenceStore* Current();
    static void SetCurrent(PreferenceStore* store);

private:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };
    /// A value to write, its alternative in Kind order.
    using Value = std::variant<int, float, std::string>;
    /// A key's value not yet in the file; none when the key is to be deleted.
    using Unsaved = std::optional<Value>;

    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    /// An open, configured connection with its statements, or the error that stopped it.
    struct Connection {
        std::unique_ptr<sqlite3, DbCloser> Db;
        // Declared after Db so they are finalized before it closes: an open statement makes close fail.
        Statement Select;
        Statement Upsert;
        Statement Delete;
        Statement DeleteAll;
        int Error = 0;
        std::string Message;
    };

    PreferenceStore(std::filesystem::path file, Connection connection);

    /// Whether other connections may use the file at the same time, as they may normally.
    enum class Sharing { Shared, ThisProcessOnly };
    static Connection Connect(const std::string& file, Sharing sharing = Sharing::Shared);
    template <class T, class Extract>
    T Read(std::string_view key, Kind kind, T defaultValue, Extract extract);
    /// What a failed write kept for the key (a value, or none for a delete); null when the file has the answer.
    const Unsaved* FindUnsaved(std::string_view key) const;
    bool HasUnsaved() const { return !m_Unsaved.empty() || m_UnsavedDeleteAll; }
    /// Writes the change; when it does not land, keeps it and writes everything kept.
    void Write(std::string_view key, Unsaved change);
    /// Writes everything kept; `what` and `key` name the change that asked, for the error line.
    void SaveUnsaved(std::string_view what, std::string_view key = {});
    /// Writes every kept change in one transaction; the SQLite error when that fails, none when all landed.
    std::optional<std::string> TrySaveUnsaved();
    /// Runs the change's upsert or delete; whether it landed.
    bool Apply(std::string_view key, const Unsaved& change);
    /// Steps the statement once and resets it; returns the step's result code.
    static int Run(sqlite3_stmt* statement);
    std::string Name() const;
    void LogFailure(std::string_view what) const;

    std::filesystem::path m_File;
    Connection m_Connection;
    std::uint64_t m_Changes = 0;
    /// Changes that failed to be written (a full disk), by key, and a failed delete of all keys before them.
    std::map<std::string, Unsaved, std::less<>> m_Unsaved;
    bool m_UnsavedDeleteAll = false;
    /// A failed write was reported and the kept changes have not landed since: later failures stay quiet.
    bool m_SaveFailing = false;
    /// The last checkpoint failed (and said so): the next failures stay quiet.
    bool m_CheckpointFailing = false;
};

}  // namespace engine
