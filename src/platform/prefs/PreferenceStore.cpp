#include "platform/prefs/PreferenceStore.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <ctime>
#include <vector>

#include "platform/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A second process on the same file (a stray old instance) gets this long before a write gives up.
constexpr int k_BusyTimeoutMs = 2000;

// Checkpoint policy. SQLite's default automatic checkpoint (every 1000 pages) runs inside whichever commit crosses
// the threshold and was measured stalling it for up to 68 ms, a visible frame hitch. So a commit never checkpoints
// in normal play: the game calls Checkpoint() at level load and pause, and closing checkpoints too. The automatic
// checkpoint stays only as a safety bound at k_WalPageLimit pages (16 MiB at 4 KiB pages), so the WAL cannot grow
// without limit when Checkpoint() is never called; play writes a few pages per level, so it is not reached.
constexpr const char* k_Settings = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=";

// v has no declared type, hence no affinity: a string such as "007" stays text instead of turning into 7.
constexpr const char* k_CreateTable =
    "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, v) WITHOUT ROWID";
constexpr const char* k_SelectSql = "SELECT kind, v FROM kv WHERE k = ?1";
constexpr const char* k_UpsertSql =
    "INSERT INTO kv(k, kind, v) VALUES(?1, ?2, ?3) ON CONFLICT(k) DO UPDATE SET kind = excluded.kind, v = excluded.v";
constexpr const char* k_DeleteSql = "DELETE FROM kv WHERE k = ?1";
constexpr const char* k_DeleteAllSql = "DELETE FROM kv";

constexpr const char* k_InMemory = ":memory:";

PreferenceStore* s_Current = nullptr;

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs SQL and collects the first column of every row.
int Exec(sqlite3* db, const std::string& sql, std::vector<std::string>* rows = nullptr) {
    auto collect = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(values[0] ? values[0] : "");
        return 0;
    };
    return sqlite3_exec(db, sql.c_str(), rows ? +collect : nullptr, rows, nullptr);
}

// A failed check answers "*** in database main ***\n<problem>"; the problem alone reads better in a log line.
std::string FirstProblem(const std::vector<std::string>& check) {
    if (check.empty()) return "no answer";
    return check[0].substr(check[0].find_last_of('\n') + 1);
}

bool IsBadFile(int error, const fs::path& file) {
    const int primary = error & 0xff;
    std::error_code ignored;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
           (primary == SQLITE_CANTOPEN && fs::is_directory(file, ignored));
}

// What a full disk gives at open: no room for the -shm file (an I/O error) or for the log.
bool IsNoRoom(int error) {
    const int primary = error & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

// "<name>.corrupt-<local time>", with a counter when an earlier copy of the same second is already there.
fs::path CorruptCopyName(const fs::path& file) {
    const std::string base =
        fmt::format("{}.corrupt-{:%Y%m%d-%H%M%S}", file.string(), fmt::localtime(std::time(nullptr)));
    fs::path name = base;
    std::error_code ignored;
    for (int n = 2; fs::exists(name, ignored); ++n) name = fmt::format("{}-{}", base, n);
    return name;
}

// Moves the file and its -wal and -shm companions together. A companion left behind would be replayed into the
// fresh store, so failing to move any of them fails the whole move.
fs::path MoveAside(const fs::path& file, std::error_code& error) {
    const fs::path target = CorruptCopyName(file);
    fs::rename(file, target, error);
    for (std::string_view suffix : {"-wal", "-shm"}) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!error && fs::exists(companion, error)) fs::rename(companion, WithSuffix(target, suffix), error);
    }
    return target;
}

}  // namespace

void PreferenceStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }
void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

PreferenceStore::PreferenceStore(fs::path file, Connection connection)
    : m_File(std::move(file)), m_Connection(std::move(connection)) {}

PreferenceStore::~PreferenceStore() {
    if (s_Current == this) s_Current = nullptr;
    if (!HasUnsaved()) return;
    Checkpoint();
    if (!HasUnsaved()) return;
    std::string keys;
    for (const auto& [key, change] : m_Unsaved) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
    Log::Error(fmt::format("Preference store {}: closing with changes that could not be written, now lost: {}",
                           Name(), m_UnsavedDeleteAll ? "delete all keys" + (keys.empty() ? "" : ", then " + keys)
                                                      : keys));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file) {
    auto inMemory = [&](std::string_view reason) {
        Log::Error(fmt::format("Preference store {} cannot be used ({}); preferences are kept in memory for this run",
                               file.string(), reason));
        return OpenInMemory();
    };
    std::error_code error;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    if (error) return inMemory(error.message());

    auto opened = [&](Connection connection) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(file, std::move(connection)));
    };
    Connection connection = Connect(file.string());
    if (connection.Error == SQLITE_OK) return opened(std::move(connection));
    if (IsNoRoom(connection.Error)) {
        // A full disk has no room for the shared-memory index of the log (-shm). Without sharing the file, SQLite
        // keeps that index in memory: the player's data stays readable, and what cannot be written is kept.
        Connection alone = Connect(file.string(), Sharing::ThisProcessOnly);
        if (alone.Error != SQLITE_OK) return inMemory(alone.Message);
        Log::Error(fmt::format("Preference store {}: no room on the disk ({}); opened for this process alone",
                               file.string(), connection.Message));
        return opened(std::move(alone));
    }
    if (!IsBadFile(connection.Error, file)) return inMemory(connection.Message);

    const fs::path moved = MoveAside(file, error);
    if (error) return inMemory(fmt::format("{}; moving it aside failed: {}", connection.Message, error.message()));
    Log::Error(fmt::format("Preference store {} is not a usable database ({}); moved it to {} and created a fresh "
                           "store", file.string(), connection.Message, moved.string()));
    Connection fresh = Connect(file.string());
    if (fresh.Error != SQLITE_OK) return inMemory(fresh.Message);
    return opened(std::move(fresh));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore({}, Connect(k_InMemory)));
}

PreferenceStore::Connection PreferenceStore::Connect(const std::string& file, Sharing sharing) {
    Connection connection;
    // The half-open connection closes when it goes out of scope, statements first.
    auto failed = [&connection](int error, std::string message) {
        // Left to itself, closing would delete a -wal it found; it belongs with the file when that is moved aside.
        int keepWal = 1;
        if (connection.Db) sqlite3_file_control(connection.Db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
        Connection failure;
        failure.Error = error;
        failure.Message = std::move(message);
        return failure;
    };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    connection.Db.reset(db);
    if (rc != SQLITE_OK) return failed(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, k_BusyTimeoutMs);

    // Set before the first access to the log, so that its index never goes to shared memory.
    if (sharing == Sharing::ThisProcessOnly) rc = Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    if (rc != SQLITE_OK) return failed(rc, sqlite3_errmsg(db));

    std::vector<std::string> mode;
    rc = Exec(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return failed(rc, sqlite3_errmsg(db));
    const bool isWal = !mode.empty() && (mode[0] == "wal" || (file == k_InMemory && mode[0] == "memory"));
    if (!isWal) return failed(SQLITE_ERROR, "journal mode stays " + (mode.empty() ? std::string("unknown") : mode[0]));

    rc = Exec(db, k_Settings + std::to_string(k_WalPageLimit));
    if (rc != SQLITE_OK) return failed(rc, sqlite3_errmsg(db));

    std::vector<std::string> check;
    rc = Exec(db, "PRAGMA quick_check(1)", &check);
    if (rc != SQLITE_OK) return failed(rc, sqlite3_errmsg(db));
    if (check != std::vector<std::string>{"ok"}) return failed(SQLITE_CORRUPT, "quick_check: " + FirstProblem(check));

    rc = Exec(db, k_CreateTable);
    if (rc != SQLITE_OK) return failed(rc, sqlite3_errmsg(db));

    const std::pair<Statement*, const char*> statements[] = {
        {&connection.Select, k_SelectSql},
        {&connection.Upsert, k_UpsertSql},
        {&connection.Delete, k_DeleteSql},
        {&connection.DeleteAll, k_DeleteAllSql},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* prepared = nullptr;
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (rc != SQLITE_OK) return failed(rc, sqlite3_errmsg(db));
    }
    return connection;
}

template <class T, class Extract>
T PreferenceStore::Read(std::string_view key, Kind kind, T defaultValue, Extract extract) {
    if (const Unsaved* unsaved = FindUnsaved(key))
        return *unsaved && std::holds_alternative<T>(**unsaved) ? std::get<T>(**unsaved) : defaultValue;
    sqlite3_stmt* select = m_Connection.Select.get();
    BindText(select, 1, key);
    const int rc = sqlite3_step(select);
    T value = defaultValue;
    if (rc == SQLITE_ROW && sqlite3_column_int(select, 0) == static_cast<int>(kind)) value = extract(select);
    sqlite3_reset(select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure(fmt::format("read key \"{}\"", key));
    return value;
}

const PreferenceStore::Unsaved* PreferenceStore::FindUnsaved(std::string_view key) const {
    static const Unsaved k_Deleted;
    if (const auto found = m_Unsaved.find(key); found != m_Unsaved.end()) return &found->second;
    return m_UnsavedDeleteAll ? &k_Deleted : nullptr;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    return Read(key, Kind::Int, defaultValue, [](sqlite3_stmt* row) { return sqlite3_column_int(row, 1); });
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    return Read(key, Kind::Float, defaultValue,
                [](sqlite3_stmt* row) { return static_cast<float>(sqlite3_column_double(row, 1)); });
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    return Read(key, Kind::String, std::string(defaultValue), [](sqlite3_stmt* row) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
    });
}

void PreferenceStore::SetInt(std::string_view key, int value) { Write(key, Value(value)); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Write(key, Value(value)); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, Value(std::in_place_type<std::string>, value));
}

bool PreferenceStore::HasKey(std::string_view key) {
    if (const Unsaved* unsaved = FindUnsaved(key)) return unsaved->has_value();
    sqlite3_stmt* select = m_Connection.Select.get();
    BindText(select, 1, key);
    const int rc = Run(select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure(fmt::format("read key \"{}\"", key));
    return rc == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(std::string_view key) { Write(key, std::nullopt); }

void PreferenceStore::DeleteAll() {
    ++m_Changes;
    if (!HasUnsaved() && Run(m_Connection.DeleteAll.get()) == SQLITE_DONE) return;
    m_Unsaved.clear();
    m_UnsavedDeleteAll = true;
    SaveUnsaved("delete all keys");
}

void PreferenceStore::Checkpoint() {
    ++m_Changes;
    const int rc =
        sqlite3_wal_checkpoint_v2(m_Connection.Db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Like writes, a checkpoint that keeps failing (a full disk, at every level load) is reported once.
    if (rc != SQLITE_OK && !m_CheckpointFailing && !m_SaveFailing) LogFailure("checkpoint");
    m_CheckpointFailing = rc != SQLITE_OK;
    // After the checkpoint: a truncated log may have made the room a kept change needs.
    if (HasUnsaved()) SaveUnsaved("write the changes kept from a failed write");
}

void PreferenceStore::Write(std::string_view key, Unsaved change) {
    ++m_Changes;
    // The common case: nothing is kept and the change lands on its own.
    if (!HasUnsaved() && Apply(key, change)) return;
    const bool isDelete = !change;
    m_Unsaved.insert_or_assign(std::string(key), std::move(change));
    SaveUnsaved(isDelete ? "delete key" : "write key", key);
}

void PreferenceStore::SaveUnsaved(std::string_view what, std::string_view key) {
    const std::optional<std::string> error = TrySaveUnsaved();
    if (!error) {
        if (m_SaveFailing) Log::Info(fmt::format("Preference store {}: the changes kept since a failed write are "
                                                 "written now", Name()));
        m_SaveFailing = false;
        return;
    }
    if (m_SaveFailing) return;
    m_SaveFailing = true;
    const std::string named = key.empty() ? std::string(what) : fmt::format("{} \"{}\"", what, key);
    Log::Error(fmt::format("Preference store {}: could not {}: {}; nothing is lost while the game runs: the change is "
                           "kept, and written at the next write, checkpoint or exit",
                           Name(), named, *error));
}

std::optional<std::string> PreferenceStore::TrySaveUnsaved() {
    sqlite3* db = m_Connection.Db.get();
    // Changes kept together land together or not at all: a level is never saved without the coins won with it.
    const bool together = m_Unsaved.size() + (m_UnsavedDeleteAll ? 1 : 0) > 1;
    bool landed = !together || Exec(db, "BEGIN IMMEDIATE") == SQLITE_OK;
    if (landed && m_UnsavedDeleteAll) landed = Run(m_Connection.DeleteAll.get()) == SQLITE_DONE;
    for (auto change = m_Unsaved.begin(); landed && change != m_Unsaved.end(); ++change)
        landed = Apply(change->first, change->second);
    if (landed && together) landed = Exec(db, "COMMIT") == SQLITE_OK;
    if (landed) {
        m_Unsaved.clear();
        m_UnsavedDeleteAll = false;
        return std::nullopt;
    }
    std::string error = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return error;
}

bool PreferenceStore::Apply(std::string_view key, const Unsaved& change) {
    if (!change) {
        sqlite3_stmt* remove = m_Connection.Delete.get();
        BindText(remove, 1, key);
        return Run(remove) == SQLITE_DONE;
    }
    sqlite3_stmt* upsert = m_Connection.Upsert.get();
    BindText(upsert, 1, key);
    sqlite3_bind_int(upsert, 2, static_cast<int>(change->index()));  // the alternatives are in Kind order
    if (const int* number = std::get_if<int>(&*change))
        sqlite3_bind_int(upsert, 3, *number);
    else if (const float* real = std::get_if<float>(&*change))
        sqlite3_bind_double(upsert, 3, *real);
    else
        BindText(upsert, 3, std::get<std::string>(*change));
    return Run(upsert) == SQLITE_DONE;
}

int PreferenceStore::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

std::string PreferenceStore::Name() const { return m_File.empty() ? k_InMemory : m_File.string(); }

void PreferenceStore::LogFailure(std::string_view what) const {
    Log::Error(fmt::format("Preference store {}: could not {}: {}", Name(), what, sqlite3_errmsg(m_Connection.Db.get())));
}

PreferenceStore* PreferenceStore::Current() { return s_Current; }
void PreferenceStore::SetCurrent(PreferenceStore* store) { s_Current = store; }

}  // namespace engine
