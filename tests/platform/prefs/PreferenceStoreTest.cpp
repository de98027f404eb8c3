/*
 * Checks that the SQLite preference store keeps what it was given through reopening, a killed
 * writer, a full disk and a damaged file. Most tests write through one store, let it close or
 * break something under it, then read through another and compare the captured log. Closing
 * matters: it is when the log is folded into the file and kept changes get their last chance, so
 * the inner scopes and reset() calls must stay where they are. Log lines are compared by their
 * full text in many places, so a change of wording in the store shows up here.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/GameFixture.h"
#include "support/SmallDisk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's content, or overwrites bytes in place from the offset.
void WriteBytes(const fs::path& file, std::string_view bytes, std::streamoff offset = -1) {
    // Opening for both reading and writing without trunc leaves the other bytes alone but needs
    // the file to exist. With trunc the file is created or emptied.
    const auto mode = std::ios::binary | std::ios::in | std::ios::out;
    std::fstream out(file, offset < 0 ? mode | std::ios::trunc : mode);
    if (offset >= 0) out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Appends to the text of the path, so prefs.sqlite becomes prefs.sqlite-wal, the name SQLite uses.
// The / operator would make a path inside it instead.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) { return file.string() + std::string(suffix); }

// A real store file, closed (so checkpointed), with enough rows to span several pages.
void WriteSeveralPages(const fs::path& file) {
    // The values alone are 300 * 100 = 30,000 bytes, more than seven pages of 4096. The
    // OnePageOverwritten case expects a certain page number in its error, so changing the row
    // count or length can change that number.
    auto store = PreferenceStore::Open(file);
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'x'));
}

}  // namespace

// A store file in a fresh temporary folder, with log lines captured.
class PreferenceStoreTest : public ::testing::Test {
protected:
    // Lines still reach m_Log, which is where the tests look for them.
    void SetUp() override { Log::SetConsoleEnabled(false); }

    fs::path File() const { return m_Folder.Path() / DataFolder::k_PreferencesFileName; }
    std::unique_ptr<PreferenceStore> Open() const { return PreferenceStore::Open(File()); }

    /// Copies moved aside by the store, oldest name first.
    std::vector<fs::path> CorruptCopies() const {
        // The -wal and -shm files moved along with a database are left out, so one bad file counts
        // as one copy. The prefix is spelled out here and has to follow the store's file name.
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(m_Folder.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                copies.push_back(entry.path());
        }
        // A directory is listed in no particular order.
        std::sort(copies.begin(), copies.end());
        return copies;
    }

    // Outlives the stores local to a test body, so these close before the folder object is
    // destroyed.
    test::TempFolder m_Folder;
    CaptureSink m_Log;
};

TEST_F(PreferenceStoreTest, ValuesOfEveryKindSurviveReopening) {
    // The length is given because a string built from the bare literal would end at the NUL, after
    // "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = Open();
        store->SetInt("min", INT_MIN);
        store->SetInt("max", INT_MAX);
        store->SetInt("zero", 0);
        store->SetFloat("tenth", 0.1f);
        store->SetFloat("negative", -3.25e30f);
        store->SetString("date", "1970-01-01 00:00:00");
        store->SetString("leading zeros", "007");
        store->SetString("empty", "");
        // The key is itself SQL with a quote in it. It comes back whole only if keys and values
        // are passed to SQLite as data, not pasted into a statement.
        store->SetString("it's; DROP TABLE kv; --", "\"quoted\" 'text' \xE6\x97\xA5\xE6\x9C\xAC");
        store->SetString("nul", withNul);
    }
    auto store = Open();
    // The default, 1, differs from the stored values, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(store->GetInt("min", 1), INT_MIN);
    EXPECT_EQ(store->GetInt("max", 1), INT_MAX);
    EXPECT_EQ(store->GetInt("zero", 1), 0) << "a stored zero is a value, not an absent key";
    EXPECT_EQ(store->GetFloat("tenth"), 0.1f) << "a float comes back bit for bit";
    EXPECT_EQ(store->GetFloat("negative"), -3.25e30f);
    EXPECT_EQ(store->GetString("date"), "1970-01-01 00:00:00");
    EXPECT_EQ(store->GetString("leading zeros"), "007") << "text that looks like a number stays text";
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("it's; DROP TABLE kv; --"), "\"quoted\" 'text' \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(store->GetString("nul"), withNul);
    EXPECT_TRUE(m_Log.Lines().empty());
}

// A key has one kind at a time, that of its last write. Reading it as another kind converts
// nothing: the text "12" is not the integer 12, and the integer 7 is not 7.0.
TEST_F(PreferenceStoreTest, ReadingWithAnotherKindGivesTheDefault) {
    auto store = Open();
    store->SetInt("int", 7);
    store->SetFloat("float", 2.5f);
    store->SetString("string", "12");
    // Written first as text and then as an integer, so the second write must replace the kind
    // along with the value.
    store->SetString("rewritten", "was text");
    store->SetInt("rewritten", 3);

    struct Case {
        const char* Key;
        int Int;
        float Float;
        std::string String;
    };
    const Case cases[] = {
        {"int", 7, -1.0f, "default"},
        {"float", -1, 2.5f, "default"},
        {"string", -1, -1.0f, "12"},
        {"rewritten", 3, -1.0f, "default"},
        {"absent", -1, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(store->GetInt(c.Key, -1), c.Int);
        EXPECT_EQ(store->GetFloat(c.Key, -1.0f), c.Float);
        EXPECT_EQ(store->GetString(c.Key, "default"), c.String);
        // HasKey ignores the kind, so it holds for each key but the absent one. The string_view
        // makes this a comparison of text, not of pointers.
        EXPECT_EQ(store->HasKey(c.Key), std::string_view(c.Key) != "absent");
    }
}

TEST_F(PreferenceStoreTest, DeletesAreWrittenThrough) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetFloat("b", 2.0f);
        store->SetString("c", "3");
        store->DeleteKey("b");
        // Deleting a key that does not exist does nothing and logs nothing, which the last check
        // relies on.
        store->DeleteKey("never there");
    }
    {
        // A new store on the same file, so the deletion is seen in the file and not just in the
        // memory of the store that made it.
        auto store = Open();
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetFloat("b", 9.0f), 9.0f);
        EXPECT_TRUE(store->HasKey("c"));
        store->DeleteAll();
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("c"));
    store->SetInt("a", 5);
    EXPECT_EQ(store->GetInt("a"), 5) << "the store is usable after deleting everything";
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(PreferenceStoreTest, ReadsSeeWritesOfAnotherConnectionAtOnce) {
    auto reader = Open();
    auto writer = Open();
    // Reading before the write matters: a reader that remembered the key as absent would fail the
    // next read.
    EXPECT_EQ(reader->GetInt("coins", -1), -1);
    writer->SetInt("coins", 120);
    EXPECT_EQ(reader->GetInt("coins", -1), 120) << "nothing is cached between reads";
    reader->SetInt("coins", 620);
    EXPECT_EQ(writer->GetInt("coins", -1), 620);
}

// Write i of a stream cycles through the three kinds.
void WriteStreamValue(PreferenceStore& store, const std::string& key, int i) {
    // The kind follows from the index alone: 3 is stored as the integer 3, 4 as the float 4.5 and
    // 5 as the text "5". HasStreamValue must use the same rule.
    switch (i % 3) {
        case 0: store.SetInt(key, i); break;
        case 1: store.SetFloat(key, static_cast<float>(i) + 0.5f); break;
        default: store.SetString(key, std::to_string(i)); break;
    }
}

// The defaults are values no write produces, -1 for the numbers and an empty string for the text,
// so a lost write is never taken for a kept one.
bool HasStreamValue(PreferenceStore& store, const std::string& key, int i) {
    switch (i % 3) {
        case 0: return store.GetInt(key, -1) == i;
        case 1: return store.GetFloat(key, -1.0f) == static_cast<float>(i) + 0.5f;
        default: return store.GetString(key) == std::to_string(i);
    }
}

// A writer killed with SIGKILL at an arbitrary point keeps every write whose Set had returned.
TEST_F(PreferenceStoreTest, KilledWriterLosesNoCompletedWrite) {
    // The round is part of the key because the three rounds share one file. Without it, values
    // left by an earlier round could hide a write lost in this one.
    auto key = [](int round, int i) { return "round" + std::to_string(round) + ".write" + std::to_string(i); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            // Opened after the fork, since an SQLite connection must not be carried from one
            // process into another.
            auto store = Open();
            for (int i = 0;; ++i) {
                WriteStreamValue(*store, key(round, i), i);
                // Sent after the Set has returned, so an index in the pipe stands for a completed
                // write. The loop has no end of its own: the parent's kill stops it.
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must give up its copy of the write end. Otherwise the read after the kill
        // would wait forever, as the pipe would never report its end.
        close(pipeFds[1]);
        int lastCompleted = -1;
        int reported = 0;
        // The rounds kill after index 150, 350 and 550, so the log has a different length at each
        // kill.
        const int killAfter = 150 + 200 * round;
        while (lastCompleted < killAfter && read(pipeFds[0], &reported, sizeof reported) == sizeof reported)
            lastCompleted = reported;
        kill(child, SIGKILL);
        // Reports the child sent before it died still count as completed writes.
        while (read(pipeFds[0], &reported, sizeof reported) == sizeof reported) lastCompleted = reported;
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Shows that the child died from the kill and did not leave through _exit(1) after a
        // failed report.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_GE(lastCompleted, killAfter);

        auto store = Open();
        // Checks up to the last reported index. The write after it may or may not have finished
        // when the child died, so nothing is claimed about it.
        for (int i = 0; i <= lastCompleted; ++i) ASSERT_TRUE(HasStreamValue(*store, key(round, i), i)) << "write " << i;
    }
    EXPECT_TRUE(m_Log.Lines().empty()) << "the file must never look damaged after a kill";
}

// A full disk (a real one: a tiny tmpfs filled up) makes writes fail. Nothing is lost while the process lives: one
// error line, reads see the kept changes, and once there is room the next write, a checkpoint or closing writes
// them, all together.
TEST_F(PreferenceStoreTest, AFullDiskLosesNoChangeWhileTheProcessLives) {
    struct Case {
        const char* Retry;
        std::function<void(PreferenceStore&)> Then;
    };
    const Case cases[] = {
        {"the next write", [](PreferenceStore& store) { store.SetInt("LastLevelPrefabIndex", 1); }},
        {"a checkpoint", [](PreferenceStore& store) { store.Checkpoint(); }},
        {"closing", [](PreferenceStore&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Retry);
        test::SmallDisk disk(256 * 1024);
        // Skips where the small disk cannot be mounted on the machine running the tests, and gives
        // the reason.
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        const fs::path file = disk.Path() / DataFolder::k_PreferencesFileName;
        // The log is shared by the three cases, and the count of one error line below is per case.
        m_Log.Clear();
        {
            auto store = PreferenceStore::Open(file);
            store->SetInt("HighScoreLevel", 7);
            store->SetString("DateInstalled", "2024-01-01 10:00:00");
            store->Checkpoint();  // an empty log: the next commit needs new room on the disk
            disk.Fill();
            // The first write to fail, so this is the key the error line names. The changes after
            // it are kept behind it without further lines.
            store->SetInt("CoinStash", 75);
            store->SetInt("HighScoreLevel", 8);
            store->SetFloat("Volume", 0.5f);
            // A deletion has to be kept as well: the file still holds the key, yet HasKey must
            // answer false.
            store->DeleteKey("DateInstalled");
            EXPECT_EQ(store->GetInt("CoinStash"), 75) << "reads see the kept value";
            EXPECT_EQ(store->GetInt("HighScoreLevel"), 8);
            EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
            // A kept value follows the same rule as a stored one: asked for as another kind, it
            // gives the default.
            EXPECT_EQ(store->GetString("CoinStash", "other kind"), "other kind");
            EXPECT_FALSE(store->HasKey("DateInstalled"));
            // Tries again while the disk is still full. It fails too, but must not add a second
            // line.
            store->Checkpoint();
            ASSERT_EQ(m_Log.Lines().size(), 1u) << "one error line, not one per failed retry";
            EXPECT_EQ(m_Log.Lines()[0].Level, LogLevel::Error);
            EXPECT_TRUE(m_Log.ContainsPrefix("Preference store " + file.string() +
                                             ": could not write key \"CoinStash\": database or disk is full; "
                                             "nothing is lost while the game runs"));
            // A second store on the same file sees what was really committed, so the default shows
            // that the 75 exists only in the first store's memory.
            EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CoinStash", -1), -1) << "not in the file yet";
            disk.Free();
            // For "closing" this does nothing, and the kept changes are written when the store is
            // destroyed at the end of this block, after the disk has room again.
            c.Then(*store);
        }
        auto reopened = PreferenceStore::Open(file);
        EXPECT_EQ(reopened->GetInt("CoinStash"), 75);
        EXPECT_EQ(reopened->GetInt("HighScoreLevel"), 8);
        EXPECT_EQ(reopened->GetFloat("Volume"), 0.5f);
        EXPECT_FALSE(reopened->HasKey("DateInstalled"));
        // The last line, since it comes after the error about the failed write.
        EXPECT_EQ(m_Log.Lines().back().Text, "Preference store " + file.string() +
                                                 ": the changes kept since a failed write are written now");
    }
}

// A full disk has no room even for the log's shared-memory index: the store still opens its file, for this process
// alone, so the player's progress is there, and what cannot be written is kept.
TEST_F(PreferenceStoreTest, OnAFullDiskTheFileOpensForThisProcessAlone) {
    test::SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const fs::path file = disk.Path() / DataFolder::k_PreferencesFileName;
    // The temporary store closes at the end of the statement, so the value is in the main file
    // before the disk fills up. Opening again then has to create SQLite's side files with no room
    // left for them.
    PreferenceStore::Open(file)->SetInt("HighScoreLevel", 7);
    disk.Fill();
    auto store = PreferenceStore::Open(file);
    // A store that lives in memory has an empty File(), as
    // UnusableFolderFallsBackToMemoryWithAnError shows.
    EXPECT_EQ(store->File(), file) << "not a store in memory";
    EXPECT_EQ(store->GetInt("HighScoreLevel"), 7);
    store->SetInt("CoinStash", 75);
    EXPECT_EQ(store->GetInt("CoinStash"), 75);
    ASSERT_FALSE(m_Log.Lines().empty());
    EXPECT_EQ(m_Log.Texts()[0],
              "Preference store " + file.string() + ": no room on the disk (disk I/O error); opened for this process alone");
    // Room has to come back before the store closes, because closing is the last chance to write
    // the 75.
    disk.Free();
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("CoinStash"), 75) << "written at closing, once there was room";
}

// With no room for the file to grow, every checkpoint (one per level load) fails; it says so once.
TEST_F(PreferenceStoreTest, ACheckpointThatKeepsFailingOnAFullDiskIsReportedOnce) {
    test::SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    auto store = PreferenceStore::Open(disk.Path() / DataFolder::k_PreferencesFileName);
    // These commits succeed and stay in the write-ahead log. Copying them over needs a larger main
    // file, and that growth is what the full disk prevents.
    for (int i = 0; i < 30; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
    disk.Fill();
    for (int level = 0; level < 3; ++level) store->Checkpoint();
    EXPECT_EQ(m_Log.Texts(), std::vector<std::string>{"Preference store " + store->File().string() +
                                                      ": could not checkpoint: database or disk is full"});
    // The newest of the thirty rows. Reads find it in the log although no checkpoint went through.
    EXPECT_EQ(store->GetString("key29"), std::string(200, 'x')) << "still in the log, nothing lost";
}

TEST_F(PreferenceStoreTest, ChangesStillUnwrittenAtClosingAreNamedInAnErrorLine) {
    struct Case {
        std::function<void(PreferenceStore&)> Changes;
        // The end of the expected error line. Lost changes are named in the order they were made,
        // and a DeleteAll comes before the keys set after it.
        std::string Lost;
    };
    const Case cases[] = {
        {[](PreferenceStore& store) {
             store.SetInt("CoinStash", 75);
             store.SetInt("HighScoreLevel", 8);
         },
         R"("CoinStash", "HighScoreLevel")"},
        {[](PreferenceStore& store) {
             store.DeleteAll();
             store.SetInt("CoinStash", 0);
         },
         R"(delete all keys, then "CoinStash")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lost);
        test::SmallDisk disk(256 * 1024);
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        const fs::path file = disk.Path() / DataFolder::k_PreferencesFileName;
        {
            auto store = PreferenceStore::Open(file);
            store->SetInt("HighScoreLevel", 7);
            // Puts the 7 into the main file and empties the log, so the changes that follow need
            // new room and fail.
            store->Checkpoint();
            disk.Fill();
            c.Changes(*store);
        }
        // The last line, because the failed write has already logged its own error. The store was
        // destroyed with the disk still full.
        EXPECT_EQ(m_Log.Texts().back(), "Preference store " + file.string() +
                                            ": closing with changes that could not be written, now lost: " + c.Lost);
        disk.Free();
        // Holds for the DeleteAll case as well: a deletion that could not be written is lost like
        // any other change.
        EXPECT_EQ(PreferenceStore::Open(file)->GetInt("HighScoreLevel"), 7) << "the file keeps what it had";
    }
}

TEST_F(PreferenceStoreTest, CheckpointEmptiesTheWriteAheadLog) {
    auto store = Open();
    for (int i = 0; i < 50; ++i) store->SetInt("level", i);
    // SQLite keeps the write-ahead log beside the database, under the same name with -wal added.
    const fs::path wal = WithSuffix(File(), "-wal");
    EXPECT_GT(fs::file_size(wal), 0u);
    store->Checkpoint();
    // An ordinary checkpoint leaves the log at its size and reuses it from the start. A size of
    // zero shows that the file was truncated.
    EXPECT_EQ(fs::file_size(wal), 0u);
    EXPECT_EQ(store->GetInt("level"), 49);
    EXPECT_TRUE(m_Log.Lines().empty());
}

// Commits must not checkpoint by themselves in normal play (that stalls a frame), yet without any Checkpoint() call
// the log must stay bounded.
TEST_F(PreferenceStoreTest, WriteAheadLogGrowsUntilItsLimitThenStaysBounded) {
    auto store = Open();
    const fs::path wal = WithSuffix(File(), "-wal");
    // A frame in the log is one page of 4096 bytes plus a header of 24.
    const std::uintmax_t frameBytes = 4096 + 24;
    // A commit adds at least one frame, so 2000 of them make 2000 * 4120 = 8,240,000 bytes if
    // nothing was checkpointed. At SQLite's default the log would start over after about 1000
    // pages and stay near half of that. k_WalPageLimit must therefore be above 2000.
    for (int i = 0; i < 2000; ++i) store->SetInt("counter", i);
    EXPECT_GE(fs::file_size(wal), 2000 * frameBytes) << "no checkpoint at SQLite's default of 1000 pages";
    // Twice the limit in commits, so the log is certain to reach it and has to be reused. The 16
    // extra frames in the bound leave room for the commit that crosses the limit.
    for (int i = 0; i < 2 * PreferenceStore::k_WalPageLimit; ++i) store->SetInt("counter", i);
    EXPECT_LE(fs::file_size(wal), (PreferenceStore::k_WalPageLimit + 16) * frameBytes);
    EXPECT_EQ(store->GetInt("counter"), 2 * PreferenceStore::k_WalPageLimit - 1);
}

TEST_F(PreferenceStoreTest, UnusableFolderFallsBackToMemoryWithAnError) {
    const fs::path blocker = m_Folder.Path() / "not-a-folder";
    // With a regular file where a folder is needed, opening fails with "Not a directory", whatever
    // rights the user has.
    WriteBytes(blocker, "a file where the data folder should be");
    auto store = PreferenceStore::Open(blocker / DataFolder::k_PreferencesFileName);
    ASSERT_NE(store, nullptr);
    // An empty path marks the store as one kept in memory. Open still returns a working store, so
    // callers need no separate path for this failure.
    EXPECT_TRUE(store->File().empty());
    store->SetString("DateInstalled", "2024-01-01 10:00:00");
    EXPECT_EQ(store->GetString("DateInstalled"), "2024-01-01 10:00:00");
    EXPECT_EQ(m_Log.Texts(), std::vector<std::string>{"Preference store " + (blocker / "prefs.sqlite").string() +
                                                      " cannot be used (Not a directory); preferences are kept in "
                                                      "memory for this run"});
}

TEST_F(PreferenceStoreTest, DestroyedStoreIsNoLongerCurrent) {
    auto store = Open();
    // Current() does not own the store. Its destructor has to clear the pointer, or later callers
    // would reach a destroyed object.
    PreferenceStore::SetCurrent(store.get());
    EXPECT_EQ(PreferenceStore::Current(), store.get());
    store.reset();
    EXPECT_EQ(PreferenceStore::Current(), nullptr);
}

// What lies at the store's path when the game starts.
struct BadFileCase {
    const char* Name;
    // A plain function pointer, so the lambdas in the table can capture nothing and must work from
    // the path alone.
    void (*Make)(const fs::path& file);
    const char* Reason;  // SQLite's complaint, as it appears in the error line
};

class BadFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, IsMovedAsideAndAFreshStoreOpens) {
    GetParam().Make(File());
    const bool isFolder = fs::is_directory(File());
    // Read before Open, which moves the file away and puts a new one in its place.
    const std::string original = isFolder ? "" : ReadBytes(File());

    auto store = Open();
    ASSERT_EQ(store->File(), File());
    // WriteSeveralPages stores a "key1", so in the damaged database cases this shows that no old
    // row came across.
    EXPECT_FALSE(store->HasKey("key1")) << "the fresh store starts empty";
    store->SetInt("CoinStash", 500);

    const std::vector<fs::path> copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(m_Log.Texts(), std::vector<std::string>{"Preference store " + File().string() +
                                                      " is not a usable database (" + GetParam().Reason +
                                                      "); moved it to " + copies[0].string() +
                                                      " and created a fresh store"});
    if (isFolder) EXPECT_TRUE(fs::is_directory(copies[0]));
    else EXPECT_EQ(ReadBytes(copies[0]), original) << "the bad file is kept as it was";

    // Closed before the next Open, which must find a good database and log nothing.
    store.reset();
    m_Log.Clear();
    EXPECT_EQ(Open()->GetInt("CoinStash"), 500) << "the fresh store persists";
    EXPECT_TRUE(m_Log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, BadFileTest,
    ::testing::Values(
        BadFileCase{"Text", [](const fs::path& file) { WriteBytes(file, "CoinStash=500\n"); },
                    "file is not a database"},
        BadFileCase{"Json",
                    [](const fs::path& file) { WriteBytes(file, R"({"CoinStash": 500})"); },
                    "file is not a database"},
        BadFileCase{"DamagedHeader",
                    [](const fs::path& file) {
                        WriteSeveralPages(file);
                        // Overwrites the first 19 bytes in place. That covers the 16-byte
                        // signature by which SQLite knows its files, while the pages behind it
                        // stay intact.
                        WriteBytes(file, "not a header at all", 0);
                    },
                    "file is not a database"},
        BadFileCase{"TruncatedDatabase",
                    [](const fs::path& file) {
                        WriteSeveralPages(file);
                        // The start of the file is still good, so SQLite accepts it as a database
                        // and then finds pages missing. Hence a different message from the damaged
                        // header.
                        fs::resize_file(file, fs::file_size(file) / 2);
                    },
                    "database disk image is malformed"},
        BadFileCase{"OnePageOverwritten",
                    [](const fs::path& file) {
                        // Queries still work; only the integrity check notices.
                        WriteSeveralPages(file);
                        // The start of the last page: the file size less one page of 4096. The
                        // expected message names page 12, so the file must come out at twelve
                        // pages, with this offset at 11 * 4096 = 45,056.
                        const auto lastPage = static_cast<std::streamoff>(fs::file_size(file) - 4096);
                        WriteBytes(file, std::string(4096, '\x55'), lastPage);
                    },
                    "quick_check: Page 12: btreeInitPage() returns error code 11"},
        BadFileCase{"Folder", [](const fs::path& file) { fs::create_directory(file); },
                    "unable to open database file"}),
    [](const ::testing::TestParamInfo<BadFileCase>& param) { return std::string(param.param.Name); });

TEST_F(PreferenceStoreTest, BadFileMovesWithItsWalAndShm) {
    WriteBytes(File(), "not a database");
    // A log left behind under the old name would lie beside the fresh database, where SQLite looks
    // for that database's own log. It has to move together with the file it belongs to.
    WriteBytes(WithSuffix(File(), "-wal"), "old wal");
    WriteBytes(WithSuffix(File(), "-shm"), "old shm");
    auto store = Open();
    store->SetInt("level", 3);

    const std::vector<fs::path> copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(WithSuffix(copies[0], "-wal")), "old wal");
    EXPECT_TRUE(fs::exists(WithSuffix(copies[0], "-shm"))) << "its content is an index SQLite rebuilds";
    EXPECT_EQ(store->GetInt("level"), 3);
}

TEST_F(PreferenceStoreTest, RepeatedBadFilesKeepEveryCopy) {
    for (const char* garbage : {"first", "second", "third"}) {
        // Empties the fresh store's file from the previous pass and fills it with garbage again.
        // The three copies are made within moments of each other, so their names must differ even
        // then.
        WriteBytes(File(), garbage);
        ASSERT_NE(Open(), nullptr);
    }
    std::vector<std::string> kept;
    for (const fs::path& copy : CorruptCopies()) kept.push_back(ReadBytes(copy));
    // Sorted by content, so the check does not depend on how the copies are named.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(PreferenceStoreTest, EmptyFileIsAnEmptyStore) {
    // SQLite takes a file of zero bytes as a new, empty database, so it must be used in place,
    // neither moved aside nor reported.
    WriteBytes(File(), "");
    auto store = Open();
    store->SetInt("level", 2);
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_TRUE(CorruptCopies().empty());
    EXPECT_TRUE(m_Log.Lines().empty());
}
