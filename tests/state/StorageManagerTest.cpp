/*
 * Checks the storage manager on a real preference file, with a clock the tests move by hand. A
 * launch wakes the manager, which counts the launch, sets the install date once and resets the
 * daily ad counters if their stamps are a day old or more. Tests write through the manager and
 * read the keys directly, or the other way round, so both the value and its stored form are fixed.
 * Relaunching over the same file then separates what persists from what lives in memory. The
 * remaining tests cover integer limits, a missing store and the write-ahead log.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/text/Text.h"
#include "state/StorageKeys.h"
#include "state/StorageManager.h"
#include "support/GameFixture.h"

using namespace TessalySDKSlim;
using engine::DateTime;
namespace Keys = StorageKeys;

namespace {

// Adds launch helpers and the expected log lines to the game fixture, which supplies the clock,
// the store and the captured log.
class StorageTest : public test::GameFixture {
protected:
    /// A launch: the storage manager wakes and stamps it.
    StorageManager& launch() {
        // The component wakes as it is added, so the launch is already stamped when the reference
        // is returned. Anything a test wants the launch to find must be in the store before this
        // call.
        StorageManager& s = GetScene().CreateGameObject("Storage").AddComponent<StorageManager>();
        return s;
    }
    /// Another launch of the app over the same store file.
    StorageManager& relaunch() {
        // Ends the previous launch, so callers take the returned reference and stop using the old
        // one.
        Relaunch();
        return launch();
    }
    // The {0} is filled with the count as it stood before the reset.
    static constexpr const char* k_VideoLine =
        "TotalVideosWatchedInDay: Different Day! Total Videos watched in previous day: {0} resetting to: 0";
    static std::string videoLine(int n) { return engine::Text::Format(k_VideoLine, {std::to_string(n)}); }
    static std::string interstitialLine(int n) {
        return "TotalInterstitialViewedInDay: Different Day! Total Interstitial viewed in previous day: " +
               std::to_string(n) + " resetting to: 0";
    }
};

}  // namespace

// ---- launch stamping and the day checks ----

TEST_F(StorageTest, FirstLaunchStampsCountAndInstallDateAndResetsBothDayCounters) {
    // The store is empty here, so the day checks run on default stamps from 1970 and counts of 0.
    // They reset and log even though nothing was ever watched.
    StorageManager& s = launch();
    EXPECT_EQ(s.GameLaunchCount(), 1);
    EXPECT_EQ(s.DateInstalled(), "2024-03-10 12:00:00");
    EXPECT_EQ(s.DateInstalledElapsedDays(), 0);
    EXPECT_TRUE(Logs.Contains(videoLine(0))) << "the 1970 stamps are more than a day old";
    EXPECT_TRUE(Logs.Contains(interstitialLine(0)));
    EXPECT_EQ(Prefs().GetString(Keys::LastRewardVideoTimeStampString), "1970-01-01 00:00:00");
}

TEST_F(StorageTest, LaterLaunchesCountUpKeepTheInstallDateAndFireTheChecksAgain) {
    launch();
    // Three days and one hour, so the elapsed days have a remainder to drop: about 3.04 becomes 3.
    AdvanceNow(3 * 86400 + 3600);
    // The first launch logged the same line, so it has to go before the second launch can be
    // checked.
    Logs.Clear();
    StorageManager& s = relaunch();
    EXPECT_EQ(s.GameLaunchCount(), 2);
    EXPECT_EQ(s.DateInstalled(), "2024-03-10 12:00:00");
    EXPECT_EQ(s.DateInstalledElapsedDays(), 3);
    EXPECT_TRUE(Logs.Contains(videoLine(0))) << "the reset wrote the 1970 stamp back";
}

TEST_F(StorageTest, DayCheckIsARolling24HoursPerCounter) {
    // Written straight to the store before the launch, as if an earlier run had left them there.
    Prefs().SetInt(Keys::TotalVideosWatchedInDay, 4);
    Prefs().SetInt(Keys::TotalInterstitialViewedInDay, 2);
    // A video 23 hours ago keeps its count; an interstitial exactly 24 hours ago does not.
    Prefs().SetString(Keys::LastRewardVideoTimeStampString, Now().AddSeconds(-23 * 3600).ToText());
    // Exactly on the limit: a full 24 hours already counts as a different day, while the 23 hours
    // above do not.
    Prefs().SetString(Keys::LastInterstitialTimeStampString, Now().AddSeconds(-24 * 3600).ToText());
    StorageManager& s = launch();
    EXPECT_EQ(s.TotalVideosWatchedInDay(), 4);
    EXPECT_FALSE(Logs.ContainsPrefix("TotalVideosWatchedInDay:"));
    EXPECT_EQ(s.TotalInterstitialViewedInDay(), 0);
    // The line carries the old count, 2, so it is built before the counter goes to 0.
    EXPECT_TRUE(Logs.Contains(interstitialLine(2)));
    EXPECT_EQ(s.LastInterstitialTimeStampString(), "1970-01-01 00:00:00");
    EXPECT_EQ(s.LastRewardVideoTimeStamp(), Now().AddSeconds(-23 * 3600)) << "untouched";
}

TEST_F(StorageTest, UnparseableStampsReadAsTheMinimumAndResetTheDay) {
    // Text that can't be read as a date becomes the earliest date, which is far more than a day
    // ago, so the count of 6 is reset.
    Prefs().SetString(Keys::LastRewardVideoTimeStampString, "yesterday");
    Prefs().SetInt(Keys::TotalVideosWatchedInDay, 6);
    StorageManager& s = launch();
    EXPECT_TRUE(Logs.Contains(videoLine(6)));
    s.SetLastRewardVideoTimeStampString("not a date");
    EXPECT_EQ(s.LastRewardVideoTimeStamp(), DateTime::MinValue());
    // From year 1 to 2024 is about 64 billion seconds, while an int ends near 2.1 billion.
    EXPECT_EQ(s.TimeFromLastRewardVideo(), std::numeric_limits<int>::max()) << "saturated, not wrapped";
}

TEST_F(StorageTest, ElapsedDaysIsMinusOneUntilTheInstallDateParses) {
    StorageManager* s = nullptr;
    {
        // Holds back the wake-up that would stamp the install date, so the state before it can be
        // seen. The default text, UnSet, doesn't parse and gives -1.
        engine::Scene::AwakeSuspension suspension(GetScene());
        s = &GetScene().CreateGameObject("Storage").AddComponent<StorageManager>();
        EXPECT_EQ(s->DateInstalled(), "UnSet");
        EXPECT_EQ(s->DateInstalledElapsedDays(), -1) << "before the first start-up step";
    }
    // Waking now sets the install date to the fixture's present time, from which the 23 hours
    // below are counted.
    GetScene().WakeTree(s->GetGameObject());
    AdvanceNow(23 * 3600);
    EXPECT_EQ(s->DateInstalledElapsedDays(), 0) << "23 hours";
    // The clock stands at 11:00 on 11 March, so this date is 2 days and 21 hours ahead: about
    // -2.9, cut to -2.
    s->SetDateInstalled("2024-03-14T08:00:00");
    EXPECT_EQ(s->DateInstalledElapsedDays(), -2) << "a date in the future counts back, truncated";
    s->SetDateInstalled("10/03/2024");
    EXPECT_EQ(s->DateInstalledElapsedDays(), -1) << "does not parse";
}

TEST_F(StorageTest, SecondsSinceAdStampsHaveTheirFloors) {
    StorageManager& s = launch();
    // With both stamps set to the present, zero seconds have passed. The two getters treat that
    // differently: the video one raises it to 1, the interstitial one answers as if there had been
    // no ad for the longest time.
    s.SetLastRewardVideoTimeStamp(Now());
    s.SetLastInterstitialTimeStamp(Now());
    EXPECT_EQ(s.TimeFromLastRewardVideo(), 1) << "never below 1";
    EXPECT_EQ(s.TimeFromLastInterstitial(), std::numeric_limits<int>::max()) << "0 is not positive";
    // The fraction shows the cut: 90.7 seconds read as 90, not 91.
    AdvanceNow(90.7);
    EXPECT_EQ(s.TimeFromLastRewardVideo(), 90) << "truncated";
    EXPECT_EQ(s.TimeFromLastInterstitial(), 90);
    // Now the elapsed time is negative, which the interstitial getter treats like zero.
    s.SetLastInterstitialTimeStamp(Now().AddSeconds(60));
    EXPECT_EQ(s.TimeFromLastInterstitial(), std::numeric_limits<int>::max()) << "a stamp in the future";
    EXPECT_EQ(Prefs().GetString(Keys::LastInterstitialTimeStampString), Now().AddSeconds(60).ToText());
}

// ---- levels and attempts ----

TEST_F(StorageTest, CurrentLevelRaisesTheHighScoreLevelOnlyAndResetsLevelAttemptsOnChange) {
    StorageManager& s = launch();
    EXPECT_EQ(s.HighScoreLevel(), 1) << "DefaultStartlevel while the key is absent";
    EXPECT_FALSE(Prefs().HasKey(Keys::HighScoreLevel));
    // Level 1 is not above the default high score level of 1, so nothing is written and the key
    // stays absent.
    s.SetCurrentLevel(1);
    EXPECT_FALSE(Prefs().HasKey(Keys::HighScoreLevel)) << "first written when a higher level is reached";

    s.SetCurrentLevelAttempts(3);
    // Setting the level it already has is not a change, so the 3 attempts stay. The move to level
    // 2 below is one, and clears them.
    s.SetCurrentLevel(1);
    EXPECT_EQ(s.CurrentLevelAttempts(), 3) << "the same level: untouched";
    s.SetCurrentLevel(2);
    EXPECT_EQ(s.CurrentLevelAttempts(), 0);
    EXPECT_EQ(Prefs().GetInt(Keys::HighScoreLevel), 2);
    // Going back changes the current level but leaves the stored best at 2.
    s.SetCurrentLevel(1);
    EXPECT_EQ(s.HighScoreLevel(), 2) << "going back never lowers it";
    EXPECT_FALSE(Prefs().HasKey("CurrentLevel")) << "the level itself is not stored";
}

TEST_F(StorageTest, GameOversCountAttemptsWinsDoNot) {
    StorageManager& s = launch();
    s.SetGameOverSessionAttempts(0);  // what the game flow writes at start-up
    s.SetGameWonSessionAttempts(0);
    EXPECT_EQ(s.TotalAttempts(), 0);
    EXPECT_TRUE(s.IsFirstAttempt());

    // A win ends the first attempt without adding to the total, so the two can't be derived from
    // each other.
    s.SetGameWonSessionAttempts(1);
    EXPECT_FALSE(s.IsFirstAttempt());
    EXPECT_EQ(s.TotalAttempts(), 0);
    s.SetGameOverSessionAttempts(1);
    // The session count rises twice, 0 to 1 and 1 to 2, and each rise adds one to both the total
    // and the level's attempts.
    s.SetGameOverSessionAttempts(2);
    EXPECT_EQ(s.TotalAttempts(), 2);
    EXPECT_EQ(s.CurrentLevelAttempts(), 2);
    // The same count again and then a drop to 0: neither is a rise, so the total stays at 2 while
    // the session count follows.
    s.SetGameOverSessionAttempts(2);
    s.SetGameOverSessionAttempts(0);
    EXPECT_EQ(s.TotalAttempts(), 2) << "only an increase counts";
    EXPECT_EQ(s.GameOverSessionAttempts(), 0);

    StorageManager& next = relaunch();
    EXPECT_EQ(next.TotalAttempts(), 2) << "persisted";
    EXPECT_TRUE(next.IsFirstAttempt()) << "in memory: a new launch starts afresh";
    EXPECT_EQ(next.GameOverSessionAttempts(), 0);
}

TEST_F(StorageTest, ScoreRaisesTheHighScoreOnly) {
    StorageManager& s = launch();
    s.SetCurrentScore(40);
    // A lower score replaces the current one and leaves the high score at 40.
    s.SetCurrentScore(25);
    EXPECT_EQ(s.CurrentScore(), 25);
    EXPECT_EQ(s.HighScore(), 40);
}

// ---- values and their stored form ----

TEST_F(StorageTest, EveryPlainValueKeepsItsKeyAndDefault) {
    StorageManager& s = launch();
    // Pairs each key with its getter and setter as member pointers, so one loop can check them
    // all. A new plain value needs one more row.
    struct IntValue {
        std::string_view Key;
        int Default;
        int (StorageManager::*Get)() const;
        void (StorageManager::*Set)(int);
    };
    const IntValue ints[] = {
        {Keys::CurrentLevelAttempts, 0, &StorageManager::CurrentLevelAttempts, &StorageManager::SetCurrentLevelAttempts},
        {Keys::TotalAttempts, 0, &StorageManager::TotalAttempts, &StorageManager::SetTotalAttempts},
        {Keys::HighScore, 0, &StorageManager::HighScore, &StorageManager::SetHighScore},
        {Keys::HighScoreLevel, 1, &StorageManager::HighScoreLevel, &StorageManager::SetHighScoreLevel},
        {Keys::TotalVideosWatched, 0, &StorageManager::TotalVideosWatched, &StorageManager::SetTotalVideosWatched},
        {Keys::TotalInterstitialsWatched, 0, &StorageManager::TotalInterstitialsWatched,
         &StorageManager::SetTotalInterstitialsWatched},
        {Keys::ExtendedVariablePersistent, 0, &StorageManager::ExtendedVariablePersistent,
         &StorageManager::SetExtendedVariablePersistent},
        {Keys::LastLevelPrefabIndex, 0, &StorageManager::LastLevelPrefabIndex, &StorageManager::SetLastLevelPrefabIndex},
        {Keys::LastPlayerPrefabIndex, 0, &StorageManager::LastPlayerPrefabIndex,
         &StorageManager::SetLastPlayerPrefabIndex},
        {Keys::CoinStash, 0, &StorageManager::CoinStash, &StorageManager::SetCoinStash},
    };
    for (const IntValue& v : ints) {
        // The default has to be read before the write below creates the key.
        EXPECT_EQ((s.*v.Get)(), v.Default) << v.Key;
        (s.*v.Set)(-17);  // stored unchanged, negative included
        // The fallback of 999 differs from the written value, so a setter that used another key
        // would be caught.
        EXPECT_EQ(Prefs().GetInt(v.Key, 999), -17) << v.Key;
        EXPECT_EQ((s.*v.Get)(), -17) << v.Key;
    }

    struct BoolValue {
        std::string_view Key;
        bool Default;
        bool (StorageManager::*Get)() const;
        void (StorageManager::*Set)(bool);
    };
    const BoolValue bools[] = {
        {Keys::IsMusicMuted, false, &StorageManager::IsMusicMuted, &StorageManager::SetIsMusicMuted},
        {Keys::IsSFXMuted, false, &StorageManager::IsSFXMuted, &StorageManager::SetIsSFXMuted},
        {Keys::IsVibrationOn, true, &StorageManager::IsVibrationOn, &StorageManager::SetIsVibrationOn},
    };
    for (const BoolValue& v : bools) {
        EXPECT_EQ((s.*v.Get)(), v.Default) << v.Key;
        (s.*v.Set)(!v.Default);
        // Flags are stored as the integers 0 and 1. Writing the opposite of the default makes sure
        // the key really is written.
        EXPECT_EQ(Prefs().GetInt(v.Key, 999), v.Default ? 0 : 1) << v.Key;
        // A stored 2 reads as false even for IsVibrationOn, whose default is true: the default
        // applies to an absent key, not to an odd value.
        Prefs().SetInt(v.Key, 2);
        EXPECT_FALSE((s.*v.Get)()) << v.Key << ": true only when the stored int is 1";
    }
}

TEST_F(StorageTest, ValuesSurviveARelaunchInTheRealStoreFile) {
    StorageManager& s = launch();
    s.SetCoinStash(120);
    s.SetIsVibrationOn(false);
    s.SetLastPlayerPrefabIndex(2);
    // Leaves two traces: the level itself, held in memory, and the high score level, which is
    // stored. After the relaunch they read 0 and 9.
    s.SetCurrentLevel(9);
    s.ExtendedVariableNonPersistent = 5;
    s.SetRewardMultiplierRejectionCount(1);

    StorageManager& next = relaunch();
    EXPECT_EQ(next.CoinStash(), 120);
    EXPECT_FALSE(next.IsVibrationOn());
    EXPECT_EQ(next.LastPlayerPrefabIndex(), 2);
    EXPECT_EQ(next.HighScoreLevel(), 9);
    EXPECT_EQ(next.CurrentLevel(), 0) << "in memory only";
    EXPECT_EQ(next.ExtendedVariableNonPersistent, 0);
    EXPECT_EQ(next.RewardMultiplierRejectionCount(), 0);
}

TEST_F(StorageTest, CoinWritesRaiseTheChangeListOncePerWrite) {
    StorageManager& s = launch();
    Events.Listen(StorageManager::OnCoinStashChanged, "coins");
    s.SetCoinStash(120);
    // Drops the event raised by the write of 120, so the exact list below holds just the one from
    // Add500Coins.
    Events.Clear();
    s.Add500Coins();
    EXPECT_EQ(s.CoinStash(), 620);
    EXPECT_EQ(Events.Names(), std::vector<std::string>{"coins"});
}

// Sums stay at the end of the int range instead of wrapping past it: a huge reward never makes a balance negative.
TEST_F(StorageTest, CoinSumsSaturateAtTheIntRange) {
    constexpr int k_Max = std::numeric_limits<int>::max();
    constexpr int k_Min = std::numeric_limits<int>::min();
    StorageManager& s = launch();
    struct Case {
        int Balance;
        int Amount;
        int Result;
    };
    // The first three rows would pass the range and stop at its end. The fourth adds the two
    // extremes, whose true sum of -1 fits and must come out exact.
    for (const Case& c : {Case{175, k_Max, k_Max}, Case{k_Max, 1, k_Max}, Case{-175, k_Min, k_Min},
                          Case{k_Max, k_Min, -1}, Case{120, 500, 620}}) {
        s.SetCoinStash(c.Balance);
        s.AddToCoinStash(c.Amount);
        EXPECT_EQ(s.CoinStash(), c.Result) << c.Balance << " + " << c.Amount;
    }
    // Starts 100 below the top, so adding 500 would overshoot by 400.
    s.SetCoinStash(k_Max - 100);
    s.Add500Coins();
    EXPECT_EQ(s.CoinStash(), k_Max);
}

// A stored counter may hold anything (an old build, a hand-edited store): counting on from the top stays there.
TEST_F(StorageTest, CountersAtTheTopOfTheIntRangeStayThere) {
    constexpr int k_Max = std::numeric_limits<int>::max();
    // This launch creates the store's ordinary state; the counter is then overwritten so that the
    // next launch has to count on from the maximum.
    launch();
    Prefs().SetInt(Keys::GameLaunchCount, k_Max);
    StorageManager& s = relaunch();
    EXPECT_EQ(s.GameLaunchCount(), k_Max);
    s.SetTotalAttempts(k_Max);
    s.SetCurrentLevelAttempts(k_Max);
    // A rise from 0 to 1 would add one to both attempt counters, which are already full.
    s.SetGameOverSessionAttempts(1);
    EXPECT_EQ(s.TotalAttempts(), k_Max);
    EXPECT_EQ(s.CurrentLevelAttempts(), k_Max);
}

TEST_F(StorageTest, RewardRejectionsAreCappedAtTwo) {
    StorageManager& s = launch();
    // The cap works upward only: 5 is lowered to 2, while -1 passes through unchanged.
    for (const auto& [written, read] : {std::pair{5, 2}, {2, 2}, {1, 1}, {-1, -1}}) {
        s.SetRewardMultiplierRejectionCount(written);
        EXPECT_EQ(s.RewardMultiplierRejectionCount(), read) << written;
    }
}

TEST_F(StorageTest, ClearPreferencesDeletesEveryKeyOfTheStore) {
    StorageManager& s = launch();
    // Written without going through the manager, to show that clearing covers the whole store and
    // not just the manager's own keys.
    Prefs().SetString("FlushDeviceConfig", "1");
    s.ClearPreferences();
    EXPECT_FALSE(Prefs().HasKey(Keys::GameLaunchCount));
    EXPECT_FALSE(Prefs().HasKey("FlushDeviceConfig"));
    // Clearing does not stamp a new install date, so the default shows again in the running
    // launch.
    EXPECT_EQ(s.DateInstalled(), "UnSet");
}

TEST_F(StorageTest, OpenPersistentPathAsksForTheDataFolder) {
    // Comes before the launch and provides the URL service whose recorded calls are read below.
    UseDesktopSdks();
    StorageManager& s = launch();
    s.OpenPersistentPath();
    const auto calls = Sdks()->Url.Record().Calls();
    // Fatal, because the next check indexes the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["url"], "file://" + DataFolder().string());
}

TEST_F(StorageTest, WithoutAStoreReadsGiveDefaultsAndWritesAreReported) {
    StorageManager& s = launch();
    // Taken away after the launch, so the launch itself could still be stamped.
    engine::PreferenceStore::SetCurrent(nullptr);
    // With no store the getter answers its own default, and this flag's default is true, so a
    // plain false would be noticed.
    EXPECT_TRUE(s.IsVibrationOn());
    s.SetCoinStash(3);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error,
                              "StorageManager: no preference store is open; 'CoinStash' was not saved"));
    // Puts the fixture's store back for the next read, which finds 0: the refused write was
    // dropped, not kept for later.
    engine::PreferenceStore::SetCurrent(&Prefs());
    EXPECT_EQ(s.CoinStash(), 0);
}

TEST_F(StorageTest, APauseFoldsTheWriteAheadLogIntoTheStoreFile) {
    StorageManager& s = launch();
    s.SetCoinStash(120);
    // The log is a separate file beside the store, named after it with -wal added.
    const std::filesystem::path wal = Prefs().File().string() + "-wal";
    ASSERT_GT(std::filesystem::file_size(wal), 0u) << "the write sits in the log";
    // Called with false, the handler is told the app resumes, and must not touch the log.
    s.OnApplicationPause(false);
    EXPECT_GT(std::filesystem::file_size(wal), 0u) << "resuming leaves it";
    // Sent through the scene this time, so the test also covers the event's way to the component.
    GetScene().SendApplicationPause(true);
    // The file must be empty but still there, as file_size throws for a missing one.
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    // The log was empty when the app went away, so the balance has to come from the store file
    // itself.
    EXPECT_EQ(relaunch().CoinStash(), 120);
}
