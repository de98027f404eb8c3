// Preference write latency: PreferenceStore::SetInt/SetFloat against a raw SQLite upsert with the same settings,
// measured side by side in one run, in a temporary folder on the real file system.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int k_Writes = 10000;
// Covers each of the 8 keys 25 times, so every row exists before timing starts and the measured
// writes are updates, not first inserts.
constexpr int k_WarmUpWrites = 200;
// Far more writes than a level makes; the game checkpoints at every level load.
constexpr int k_WritesPerLevel = 1000;
constexpr double k_RatioGoal = 1.5;
constexpr double k_WorstGoalMs = 2.0;

// The keys the game writes in play, give or take.
constexpr std::array<const char*, 8> k_Keys = {
    "CoinStash", "HighScoreLevel",       "CurrentLevelAttempts",  "TotalAttempts",
    "HighScore", "LastLevelPrefabIndex", "LastPlayerPrefabIndex", "TotalVideosWatchedInDay"};

// The same file settings and statement the store uses, with nothing around them.
class RawUpsert {
public:
    // The file must be new: the CREATE TABLE has no IF NOT EXISTS, so a second run on the same
    // file would end in Check.
    explicit RawUpsert(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_busy_timeout(m_Db, 2000);
        // The page limit comes from the store's own constant, so changing it there changes this
        // side too and the settings stay equal.
        const std::string setup =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" +
            std::to_string(engine::PreferenceStore::k_WalPageLimit) +
            "; CREATE TABLE kv(k TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, v) WITHOUT ROWID";
        Check(sqlite3_exec(m_Db, setup.c_str(), nullptr, nullptr, nullptr));
        // Prepared once, after the table exists, since SQLite resolves table and column names
        // while preparing. Each write then only binds and steps.
        Check(sqlite3_prepare_v3(m_Db,
                                 "INSERT INTO kv(k, kind, v) VALUES(?1, ?2, ?3) ON CONFLICT(k) DO UPDATE SET kind = "
                                 "excluded.kind, v = excluded.v",
                                 -1, SQLITE_PREPARE_PERSISTENT, &m_Upsert, nullptr));
    }
    ~RawUpsert() {
        // Finalized before the close, because sqlite3_close refuses with SQLITE_BUSY while a
        // statement is still open.
        sqlite3_finalize(m_Upsert);
        sqlite3_close(m_Db);
    }
    RawUpsert(const RawUpsert&) = delete;
    RawUpsert& operator=(const RawUpsert&) = delete;

    void Int(const char* key, int value) {
        Bind(key, 0);
        sqlite3_bind_int(m_Upsert, 3, value);
        Run();
    }
    void Float(const char* key, float value) {
        Bind(key, 1);
        sqlite3_bind_double(m_Upsert, 3, value);
        Run();
    }
    // TRUNCATE copies the whole log into the database file and cuts the log to zero bytes, so the
    // next stretch of writes starts from an empty WAL.
    void Checkpoint() { Check(sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr)); }

private:
    // Kind is 0 for an int and 1 for a float. SQLITE_STATIC makes SQLite keep the pointer without
    // copying, so the key must stay valid through the step; the string literals in k_Keys do.
    void Bind(const char* key, int kind) {
        sqlite3_bind_text(m_Upsert, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(m_Upsert, 2, kind);
    }
    // With no explicit transaction, each step commits by itself, so the timed write includes its
    // commit. The reset must come before the next Bind, as SQLite rejects binding to a statement
    // that is still stepped.
    void Run() {
        const int rc = sqlite3_step(m_Upsert);
        sqlite3_reset(m_Upsert);
        // A finished upsert returns SQLITE_DONE, which Check would take for a failure.
        if (rc != SQLITE_DONE) Check(rc);
    }
    void Check(int rc) const {
        if (rc == SQLITE_OK) return;
        std::fprintf(stderr, "raw SQLite failed: %s\n", sqlite3_errmsg(m_Db));
        std::exit(1);
    }

    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_Upsert = nullptr;
};

struct Latency {
    double MedianUs;
    double P99Us;
    double WorstMs;
    int OverOneMs;
};

// Takes its own copy because it sorts, and needs at least one sample. With 10000 samples the
// median is element 5000 and the p99 element 9900, which leaves 99 samples after it.
Latency Summarise(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    const auto over = std::count_if(us.begin(), us.end(), [](double t) { return t > 1000.0; });
    return {us[us.size() / 2], us[us.size() * 99 / 100], us.back() / 1000.0, static_cast<int>(over)};
}

template <class Write>
double TimeUs(Write write) {
    const auto start = Clock::now();
    write();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Run {
    Latency Store;
    Latency Raw;
    // The store's slowest explicit checkpoint; stays 0 when Measure gets checkpointEvery 0.
    double WorstCheckpointMs;
};

// Times k_Writes writes on each side, one of each in turn (the two take turns going first). With checkpointEvery > 0
// both sides checkpoint, untimed, after that many writes, as the game does at level load.
Run Measure(const fs::path& folder, int checkpointEvery) {
    fs::create_directories(folder);
    auto store = engine::PreferenceStore::Open(folder / "prefs.sqlite");
    RawUpsert raw(folder / "raw.sqlite");
    // Write i alternates int and float over the keys.
    auto storeWrite = [&](int i) {
        // The number of keys is even, so a key's position has the same parity as i and each key
        // keeps one type: CoinStash always gets an int, HighScoreLevel always a float.
        const char* key = k_Keys[static_cast<size_t>(i) % k_Keys.size()];
        if (i % 2 == 0) store->SetInt(key, i);
        else store->SetFloat(key, static_cast<float>(i) * 0.5f);
    };
    auto rawWrite = [&](int i) {
        const char* key = k_Keys[static_cast<size_t>(i) % k_Keys.size()];
        if (i % 2 == 0) raw.Int(key, i);
        else raw.Float(key, static_cast<float>(i) * 0.5f);
    };
    for (int i = 0; i < k_WarmUpWrites; ++i) {
        storeWrite(i);
        rawWrite(i);
    }
    store->Checkpoint();
    raw.Checkpoint();

    std::vector<double> storeUs, rawUs;
    double worstCheckpointUs = 0.0;
    for (int i = 0; i < k_Writes; ++i) {
        // Turns change every two writes because the type changes every write: i = 0 and 1 (int,
        // float) start with the store, 2 and 3 with raw. Switching on i % 2 would tie the order to
        // the type.
        if (i % 4 < 2) {
            storeUs.push_back(TimeUs([&] { storeWrite(i); }));
            rawUs.push_back(TimeUs([&] { rawWrite(i); }));
        } else {
            rawUs.push_back(TimeUs([&] { rawWrite(i); }));
            storeUs.push_back(TimeUs([&] { storeWrite(i); }));
        }
        // Testing for > 0 first also avoids a modulo by zero. With 1000, the checkpoints follow i
        // = 999, 1999 and so on to 9999, ten in all.
        if (checkpointEvery > 0 && (i + 1) % checkpointEvery == 0) {
            worstCheckpointUs = std::max(worstCheckpointUs, TimeUs([&] { store->Checkpoint(); }));
            raw.Checkpoint();
        }
    }
    return {Summarise(std::move(storeUs)), Summarise(std::move(rawUs)), worstCheckpointUs / 1000.0};
}

void Print(const char* what, const Latency& l) {
    std::printf("%-34s median %5.1f us, p99 %5.1f us, worst %6.2f ms, %d of %d over 1 ms\n", what, l.MedianUs, l.P99Us,
                l.WorstMs, l.OverOneMs, k_Writes);
}

}  // namespace

// The goals are only printed; a missed one does not change the exit status, while an error
// captured from the store does.
int main() {
    engine::Log::SetConsoleEnabled(false);
    std::string pattern = (fs::temp_directory_path() / "deflect-bench-prefs-XXXXXX").string();
    // mkdtemp overwrites the six X's in place with a unique suffix, so the pattern has to be a
    // writable buffer.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    // Created before the first Measure and kept to the end, so its lines cover both runs.
    engine::CaptureSink errors;

    const Run played = Measure(folder / "played", k_WritesPerLevel);
    std::printf("%d writes in %s, Checkpoint() every %d writes (level load), untimed:\n", k_Writes, folder.c_str(),
                k_WritesPerLevel);
    Print("  prefs SetInt/SetFloat:", played.Store);
    Print("  raw SQLite upsert, same settings:", played.Raw);
    std::printf("  ratio prefs/raw: median %.2fx, p99 %.2fx (goal: at most %.1fx)\n",
                played.Store.MedianUs / played.Raw.MedianUs, played.Store.P99Us / played.Raw.P99Us, k_RatioGoal);
    std::printf("  worst single prefs write: %.2f ms (goal: under %.0f ms)\n", played.Store.WorstMs, k_WorstGoalMs);
    std::printf("  worst Checkpoint() of %d writes: %.2f ms\n", k_WritesPerLevel, played.WorstCheckpointMs);

    const Run neglected = Measure(folder / "neglected", 0);
    std::printf("%d writes, Checkpoint() never called (the WAL safety bound of %d pages checkpoints in a commit):\n",
                k_Writes, engine::PreferenceStore::k_WalPageLimit);
    Print("  prefs SetInt/SetFloat:", neglected.Store);
    Print("  raw SQLite upsert, same settings:", neglected.Raw);

    // Both Measure calls have returned, so the raw connections are closed by now. Removing the
    // folder before looking at the errors cleans up on either exit path.
    fs::remove_all(folder);
    if (!errors.Lines().empty()) {
        std::printf("the store reported %zu errors, first: %s\n", errors.Lines().size(),
                    errors.Lines()[0].Text.c_str());
        return 1;
    }
    return 0;
}
