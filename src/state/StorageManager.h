#pragma once
// StorageManagerBase / StorageManager: everything the game remembers between launches, each value a
// property over one key of the preference store (StorageKeys.h), read and written through at the
// moment of the call; nothing is cached. A few values live in memory only and restart every launch.
//
// On creation (OnAwakeEvent) the launch is stamped: launch count + 1, the install date on the first
// launch, and the two ad day counters reset once 24 hours have passed since their time stamps. The
// game flow starts earlier and reaches this manager through Instance() before that has run.
//
// Values are stored unchanged (no range checks); only sums (coins, counters) stay inside the int
// range instead of wrapping. Unparseable date-time texts never raise: elapsed days give -1, time
// stamps give DateTime::MinValue().
#include <string>
#include <string_view>

#include "core/CallbackList.h"
#include "core/Singleton.h"
#include "platform/time/DateTime.h"

namespace TessalySDKSlim {

class StorageManager;

class StorageManagerBase : public Singleton<StorageManager> {
public:
    static constexpr std::string_view k_UnSet = "UnSet";
    static constexpr std::string_view k_UnSetEpochTimeString = "1970-01-01 00:00:00";
    static const engine::DateTime k_EpochDateTime;

    /// Default of HighScoreLevel while its key is absent. Authored on the scene object.
    int DefaultStartlevel = 1;

    void OnAwakeEvent() override;
    void Describe(engine::Fields& f) override;

    // ---- persisted ----
    int GameLaunchCount() const;
    void SetGameLaunchCount(int value);
    /// Date-time text of the first launch; "UnSet" before it is stamped.
    std::string DateInstalled() const;
    void SetDateInstalled(std::string_view value);
    int CurrentLevelAttempts() const;
    void SetCurrentLevelAttempts(int value);
    int TotalAttempts() const;
    void SetTotalAttempts(int value);
    int HighScore() const;
    void SetHighScore(int value);
    int HighScoreLevel() const;
    void SetHighScoreLevel(int value);
    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool value);
    bool IsSFXMuted() const;
    void SetIsSFXMuted(bool value);
    bool IsVibrationOn() const;
    void SetIsVibrationOn(bool value);
    int TotalVideosWatched() const;
    void SetTotalVideosWatched(int value);
    int TotalVideosWatchedInDay() const;
    void SetTotalVideosWatchedInDay(int value);
    std::string LastRewardVideoTimeStampString() const;
    void SetLastRewardVideoTimeStampString(std::string_view value);
    int TotalInterstitialsWatched() const;
    void SetTotalInterstitialsWatched(int value);
    int TotalInterstitialViewedInDay() const;
    void SetTotalInterstitialViewedInDay(int value);
    std::string LastInterstitialTimeStampString() const;
    void SetLastInterstitialTimeStampString(std::string_view value);

    // ---- in memory, with behaviour ----
    /// The level being played; writing it resets CurrentLevelAttempts when it changes and raises HighScoreLevel.
    virtual int CurrentLevel() const;
    virtual void SetCurrentLevel(int value);
    /// Writing it raises the stored HighScore when the new score is higher.
    int CurrentScore() const;
    void SetCurrentScore(int value);
    /// Game overs this launch; an increase also counts one level attempt and one total attempt.
    int GameOverSessionAttempts() const;
    void SetGameOverSessionAttempts(int value);
    /// Wins this launch.
    int GameWonSessionAttempts() const;
    void SetGameWonSessionAttempts(int value);
    /// True until the first win, game over or restart of this launch.
    bool IsFirstAttempt() const;

    /// Whole days from DateInstalled to now; -1 when it does not parse.
    int DateInstalledElapsedDays() const;
    engine::DateTime LastRewardVideoTimeStamp() const;
    void SetLastRewardVideoTimeStamp(const engine::DateTime& value);
    engine::DateTime LastInterstitialTimeStamp() const;
    void SetLastInterstitialTimeStamp(const engine::DateTime& value);
    /// Seconds since the last reward video; never below 1.
    int TimeFromLastRewardVideo() const;
    /// Seconds since the last interstitial; 2147483647 when not positive.
    int TimeFromLastInterstitial() const;

    /// Developer operation: deletes every key of the preference store, other components' keys included.
    void ClearPreferences();
    /// Developer operation: opens the data folder with the operating system.
    void OpenPersistentPath();

    /// Folds the store's write-ahead log into its file. Costly, so only where the player waits
    /// anyway: at level loads and when the application goes to the background (nothing is lost
    /// without it; every write is already committed).
    void Checkpoint();
    void OnApplicationPause(bool paused) override;

protected:
    static int readInt(std::string_view key, int defaultValue);
    static void writeInt(std::string_view key, int value);

private:
    static std::string readString(std::string_view key, std::string_view defaultValue);
    static void writeString(std::string_view key, std::string_view value);
    static bool readBool(std::string_view key, bool defaultValue);
    static void writeBool(std::string_view key, bool value);
    /// Resets an ad day counter once its time stamp is a day old or more.
    void checkDay(std::string_view stampKey, std::string_view counterKey, std::string_view logPattern);

    int m_CurrentLevel = 0;
    int m_CurrentScore = 0;
    int m_GameOverSessionAttempts = 0;
    int m_GameWonSessionAttempts = 0;
    bool m_IsFirstAttempt = true;
};

class StorageManager final : public StorageManagerBase {
    DEFLECT_COMPONENT(StorageManager)
public:
    /// Raised after every write of CoinStash; re-read the balance in the handler.
    static inline CallbackList<> OnCoinStashChanged;

    /// A spare in-memory integer for game code.
    int ExtendedVariableNonPersistent = 0;

    int ExtendedVariablePersistent() const;
    void SetExtendedVariablePersistent(int value);
    int LastLevelPrefabIndex() const;
    void SetLastLevelPrefabIndex(int value);
    int LastPlayerPrefabIndex() const;
    void SetLastPlayerPrefabIndex(int value);
    int CoinStash() const;
    void SetCoinStash(int value);
    /// CoinStash + amount, staying at the end of the int range rather than wrapping past it.
    void AddToCoinStash(int amount);
    /// In memory; a write keeps at most 2.
    int RewardMultiplierRejectionCount() const;
    void SetRewardMultiplierRejectionCount(int value);

    /// Developer shortcut: 500 more coins, through CoinStash.
    void Add500Coins();

private:
    int m_RewardMultiplierRejectionCount = 0;
};

}  // namespace TessalySDKSlim
