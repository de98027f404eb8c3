#pragma once
// Preference store: ints, floats and strings by key, persisted in one SQLite file.
//
// - One row per key with its kind. Reading a key that is absent, or that was stored with another kind, gives the
//   default passed in.
// - Write-through: every Set and Delete is its own committed transaction. When it returns, the value survives the
//   process being killed (WAL with synchronous=NORMAL; a power loss may roll back the last commits, never corrupt).
// - Nothing is cached; every Get reads the file's current row.
// - Failures never throw: a failed write or read logs an error line and a read then gives the default.
// - Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    /// WAL size in pages at which a commit checkpoints by itself; only reached when Checkpoint() is not called.
    static constexpr int k_WalPageLimit = 4096;

    /// Opens or creates the store, creating missing parent folders. Never fails: a file that is not a usable
    /// database (or a folder at the path) is moved aside to "<name>.corrupt-<timestamp>" and a fresh store is
    /// created; when even that cannot be done the store lives in memory for this run. Both log an error line.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);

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
    void Checkpoint();

    /// The file the store lives in; empty when it fell back to memory.
    const std::filesystem::path& File() const { return m_File; }

    /// The process-wide store the game's storage layer reads through; not owned, may be null.
    static PreferenceStore* Current();
    static void SetCurrent(PreferenceStore* store);

private:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };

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

    static Connection Connect(const std::string& file);
    template <class T, class Extract>
    T Read(std::string_view key, Kind kind, T defaultValue, Extract extract);
    /// Binds key and kind to the upsert; the caller binds the value (parameter 3) and runs it.
    sqlite3_stmt* BindUpsert(std::string_view key, Kind kind);
    /// Steps the statement once and resets it; returns the step's result code.
    static int Run(sqlite3_stmt* statement);
    void LogFailure(std::string_view what) const;

    std::filesystem::path m_File;
    Connection m_Connection;
};

}  // namespace engine
