/*
 * Maps typed properties onto the preference store through a small set of read and write helpers,
 * which fall back to defaults or log an error when no store is open. Start-up counts the launch,
 * stamps the install date and expires the daily ad counters. Setters for level, score and session
 * attempts hold their own value in memory and update related stored values as a side effect, so
 * they compare old with new before assigning. Time stamps are kept as text and parsed on each
 * read.
 */
#include "state/StorageManager.h"

#include <algorithm>
#include <limits>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/math/Saturating.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/UrlOpener.h"
#include "platform/text/Text.h"
#include "state/StorageKeys.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(StorageManager);

using engine::DateTime;
namespace Keys = StorageKeys;

// The result is dereferenced without a test, which holds because 1 January 1970 is a real date.
// Its text is what checkDay writes back on a reset.
const DateTime StorageManagerBase::k_EpochDateTime = *DateTime::FromParts(1970, 1, 1);

namespace {

// Looked up on every call, so a store opened later is picked up; null means none is open.
engine::PreferenceStore* store() { return engine::PreferenceStore::Current(); }

// Only lost writes are reported; reads without a store quietly give their default.
void reportNoStore(std::string_view key) {
    engine::Log::Error("StorageManager: no preference store is open; '" + std::string(key) + "' was not saved");
}

/// Counters read back from the store may hold anything: one more never wraps past the top.
int plusOne(int counter) { return engine::Saturating::Add(counter, 1); }

// The seconds are real-valued and may not fit an int, hence the saturating conversion. Counted
// from the 1970 default stamp they fit until early 2038.
int secondsSince(const DateTime& stamp) {
    return engine::Saturating::FromReal(DateTime::SecondsBetween(stamp, DateTime::Now()));
}

/// A stored date-time text; the minimum date-time when it does not parse.
DateTime parseOrMin(const std::string& text) { return DateTime::Parse(text).value_or(DateTime::MinValue()); }

}  // namespace

// ---- store access ----

int StorageManagerBase::readInt(std::string_view key, int defaultValue) {
    // The caller cannot tell a missing store from a missing key: both give the default.
    return store() ? store()->GetInt(key, defaultValue) : defaultValue;
}

void StorageManagerBase::writeInt(std::string_view key, int value) {
    if (store())
        store()->SetInt(key, value);
    else
        reportNoStore(key);
}

std::string StorageManagerBase::readString(std::string_view key, std::string_view defaultValue) {
    return store() ? store()->GetString(key, defaultValue) : std::string(defaultValue);
}

void StorageManagerBase::writeString(std::string_view key, std::string_view value) {
    if (store())
        store()->SetString(key, value);
    else
        reportNoStore(key);
}

bool StorageManagerBase::readBool(std::string_view key, bool defaultValue) {
    // Only a stored 1 is true. A stored 2 reads as false even when the default is true, because
    // the default applies only to an absent value.
    return readInt(key, defaultValue ? 1 : 0) == 1;
}

void StorageManagerBase::writeBool(std::string_view key, bool value) { writeInt(key, value ? 1 : 0); }

// ---- start-up ----

void StorageManagerBase::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    // The first launch reads the default 0 and stores 1; at 2147483647 the count stays put.
    SetGameLaunchCount(plusOne(GameLaunchCount()));
    // Only the "UnSet" marker leads to a stamp, so an install date already stored is kept, even
    // one that does not parse.
    if (DateInstalled() == k_UnSet) SetDateInstalled(DateTime::Now().ToText());
    // Each counter is judged by its own stamp, so one may reset while the other is kept.
    checkDay(Keys::LastRewardVideoTimeStampString, Keys::TotalVideosWatchedInDay,
             "TotalVideosWatchedInDay: Different Day! Total Videos watched in previous day: {0} resetting to: 0");
    checkDay(Keys::LastInterstitialTimeStampString, Keys::TotalInterstitialViewedInDay,
             "TotalInterstitialViewedInDay: Different Day! Total Interstitial viewed in previous day: {0} resetting to: 0");
}

void StorageManagerBase::checkDay(std::string_view stampKey, std::string_view counterKey,
                                  std::string_view logPattern) {
    // An unreadable stamp becomes the minimum date-time, which is far more than a day ago, so its
    // counter is reset too.
    const DateTime stamp = parseOrMin(readString(stampKey, k_UnSetEpochTimeString));
    // A rolling 24 hours, not a calendar day.
    if (DateTime::DaysBetween(stamp, DateTime::Now()) < 1.0) return;
    // Logged before the reset, since the message reads the old count from the store.
    engine::Log::Info(engine::Text::Format(logPattern, {engine::Text::ToText(readInt(counterKey, 0))}));
    // Back at 1970 the stamp counts as expired, so later launches repeat the reset until a new ad
    // is stamped.
    writeString(stampKey, k_EpochDateTime.ToText());
    writeInt(counterKey, 0);
}

void StorageManagerBase::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    // The one authored field; the other values come from the store or start afresh in memory.
    f("DefaultStartlevel", DefaultStartlevel);
}

// ---- plain persisted values ----

int StorageManagerBase::GameLaunchCount() const { return readInt(Keys::GameLaunchCount, 0); }
void StorageManagerBase::SetGameLaunchCount(int value) { writeInt(Keys::GameLaunchCount, value); }
std::string StorageManagerBase::DateInstalled() const { return readString(Keys::DateInstalled, k_UnSet); }
void StorageManagerBase::SetDateInstalled(std::string_view value) { writeString(Keys::DateInstalled, value); }
int StorageManagerBase::CurrentLevelAttempts() const { return readInt(Keys::CurrentLevelAttempts, 0); }
void StorageManagerBase::SetCurrentLevelAttempts(int value) { writeInt(Keys::CurrentLevelAttempts, value); }
int StorageManagerBase::TotalAttempts() const { return readInt(Keys::TotalAttempts, 0); }
void StorageManagerBase::SetTotalAttempts(int value) { writeInt(Keys::TotalAttempts, value); }
int StorageManagerBase::HighScore() const { return readInt(Keys::HighScore, 0); }
void StorageManagerBase::SetHighScore(int value) { writeInt(Keys::HighScore, value); }
// The fallback is the authored field, so changing it in the scene changes the result for players
// with no stored level.
int StorageManagerBase::HighScoreLevel() const { return readInt(Keys::HighScoreLevel, DefaultStartlevel); }
void StorageManagerBase::SetHighScoreLevel(int value) { writeInt(Keys::HighScoreLevel, value); }
bool StorageManagerBase::IsMusicMuted() const { return readBool(Keys::IsMusicMuted, false); }
void StorageManagerBase::SetIsMusicMuted(bool value) { writeBool(Keys::IsMusicMuted, value); }
bool StorageManagerBase::IsSFXMuted() const { return readBool(Keys::IsSFXMuted, false); }
void StorageManagerBase::SetIsSFXMuted(bool value) { writeBool(Keys::IsSFXMuted, value); }
// Vibration is on until the player turns it off.
bool StorageManagerBase::IsVibrationOn() const { return readBool(Keys::IsVibrationOn, true); }
void StorageManagerBase::SetIsVibrationOn(bool value) { writeBool(Keys::IsVibrationOn, value); }
int StorageManagerBase::TotalVideosWatched() const { return readInt(Keys::TotalVideosWatched, 0); }
void StorageManagerBase::SetTotalVideosWatched(int value) { writeInt(Keys::TotalVideosWatched, value); }
int StorageManagerBase::TotalVideosWatchedInDay() const { return readInt(Keys::TotalVideosWatchedInDay, 0); }
void StorageManagerBase::SetTotalVideosWatchedInDay(int value) { writeInt(Keys::TotalVideosWatchedInDay, value); }
std::string StorageManagerBase::LastRewardVideoTimeStampString() const {
    // The default is itself a readable date-time, so an absent stamp gives 1970 and only a damaged
    // one gives the minimum date-time.
    return readString(Keys::LastRewardVideoTimeStampString, k_UnSetEpochTimeString);
}
void StorageManagerBase::SetLastRewardVideoTimeStampString(std::string_view value) {
    writeString(Keys::LastRewardVideoTimeStampString, value);
}
int StorageManagerBase::TotalInterstitialsWatched() const { return readInt(Keys::TotalInterstitialsWatched, 0); }
void StorageManagerBase::SetTotalInterstitialsWatched(int value) { writeInt(Keys::TotalInterstitialsWatched, value); }
int StorageManagerBase::TotalInterstitialViewedInDay() const { return readInt(Keys::TotalInterstitialViewedInDay, 0); }
void StorageManagerBase::SetTotalInterstitialViewedInDay(int value) {
    writeInt(Keys::TotalInterstitialViewedInDay, value);
}
std::string StorageManagerBase::LastInterstitialTimeStampString() const {
    return readString(Keys::LastInterstitialTimeStampString, k_UnSetEpochTimeString);
}
void StorageManagerBase::SetLastInterstitialTimeStampString(std::string_view value) {
    writeString(Keys::LastInterstitialTimeStampString, value);
}

// ---- values with behaviour ----

int StorageManagerBase::CurrentLevel() const { return m_CurrentLevel; }

void StorageManagerBase::SetCurrentLevel(int value) {
    // Must be compared before the assignment below, or the change would go unseen. The field
    // starts at 0 on each launch, so the first non-zero level set also clears the attempts.
    if (value != m_CurrentLevel) SetCurrentLevelAttempts(0);
    m_CurrentLevel = value;
    // The level itself is not stored: the next launch resumes at the highest level reached.
    if (HighScoreLevel() < value) SetHighScoreLevel(value);
}

int StorageManagerBase::CurrentScore() const { return m_CurrentScore; }

void StorageManagerBase::SetCurrentScore(int value) {
    m_CurrentScore = value;
    // The stored score only rises here: with 100 stored, a score of 120 replaces it and a later 80
    // leaves 120.
    if (HighScore() < value) SetHighScore(value);
}

int StorageManagerBase::GameOverSessionAttempts() const { return m_GameOverSessionAttempts; }

void StorageManagerBase::SetGameOverSessionAttempts(int value) {
    // Any increase counts as a single attempt: going from 2 to 5 adds one, not three. An equal or
    // lower value, such as a return to 0, changes only the session number.
    if (value > m_GameOverSessionAttempts) {
        SetCurrentLevelAttempts(plusOne(CurrentLevelAttempts()));
        SetTotalAttempts(plusOne(TotalAttempts()));
        m_IsFirstAttempt = false;
    }
    m_GameOverSessionAttempts = value;
}

int StorageManagerBase::GameWonSessionAttempts() const { return m_GameWonSessionAttempts; }

void StorageManagerBase::SetGameWonSessionAttempts(int value) {
    // A win ends the first attempt but leaves both attempt counters alone. No setter here turns
    // the flag back on.
    if (value > m_GameWonSessionAttempts) m_IsFirstAttempt = false;
    m_GameWonSessionAttempts = value;
}

bool StorageManagerBase::IsFirstAttempt() const { return m_IsFirstAttempt; }

int StorageManagerBase::DateInstalledElapsedDays() const {
    const std::optional<DateTime> installed = DateTime::Parse(DateInstalled());
    // -1 stays distinct from 0, which is a valid answer on the day of installation.
    return installed ? DateTime::WholeDaysBetween(*installed, DateTime::Now()) : -1;
}

DateTime StorageManagerBase::LastRewardVideoTimeStamp() const { return parseOrMin(LastRewardVideoTimeStampString()); }
void StorageManagerBase::SetLastRewardVideoTimeStamp(const DateTime& value) {
    SetLastRewardVideoTimeStampString(value.ToText());
}
DateTime StorageManagerBase::LastInterstitialTimeStamp() const { return parseOrMin(LastInterstitialTimeStampString()); }
void StorageManagerBase::SetLastInterstitialTimeStamp(const DateTime& value) {
    SetLastInterstitialTimeStampString(value.ToText());
}

int StorageManagerBase::TimeFromLastRewardVideo() const {
    const int seconds = secondsSince(LastRewardVideoTimeStamp());
    // Zero and negative spans, such as after the clock was set back, are reported as one second,
    // as if a video had just been watched.
    return seconds <= 1 ? 1 : seconds;
}

int StorageManagerBase::TimeFromLastInterstitial() const {
    const int seconds = secondsSince(LastInterstitialTimeStamp());
    // The opposite choice to the reward video: a stamp 30 seconds in the future gives 1 there but
    // 2147483647 here, as if the last interstitial were very long ago.
    return seconds <= 0 ? std::numeric_limits<int>::max() : seconds;
}

// ---- developer operations ----

void StorageManagerBase::ClearPreferences() {
    // In-memory values such as the current level and score keep their contents, and
    // OnCoinStashChanged is not raised.
    if (store()) store()->DeleteAll();
}

void StorageManagerBase::OpenPersistentPath() {
    if (engine::UrlOpener* opener = engine::UrlOpener::Current())
        opener->Open("file://" + engine::DataFolder::Current().string());
}

void StorageManagerBase::Checkpoint() {
    if (engine::PreferenceStore* s = store()) s->Checkpoint();
}

void StorageManagerBase::OnApplicationPause(bool paused) {
    // Going to the background triggers the checkpoint; coming back does nothing.
    if (paused) Checkpoint();
}

// ---- StorageManager ----

int StorageManager::ExtendedVariablePersistent() const { return readInt(Keys::ExtendedVariablePersistent, 0); }
void StorageManager::SetExtendedVariablePersistent(int value) { writeInt(Keys::ExtendedVariablePersistent, value); }
int StorageManager::LastLevelPrefabIndex() const { return readInt(Keys::LastLevelPrefabIndex, 0); }
void StorageManager::SetLastLevelPrefabIndex(int value) { writeInt(Keys::LastLevelPrefabIndex, value); }
int StorageManager::LastPlayerPrefabIndex() const { return readInt(Keys::LastPlayerPrefabIndex, 0); }
void StorageManager::SetLastPlayerPrefabIndex(int value) { writeInt(Keys::LastPlayerPrefabIndex, value); }
int StorageManager::CoinStash() const { return readInt(Keys::CoinStash, 0); }

void StorageManager::SetCoinStash(int value) {
    // Written before the event is raised, so handlers that re-read the balance see the new one.
    // The event is raised even when the value is unchanged.
    writeInt(Keys::CoinStash, value);
    OnCoinStashChanged.Raise();
}

int StorageManager::RewardMultiplierRejectionCount() const { return m_RewardMultiplierRejectionCount; }
void StorageManager::SetRewardMultiplierRejectionCount(int value) {
    // Only the upper end is limited: 5 becomes 2, while a negative value is kept as it is.
    m_RewardMultiplierRejectionCount = std::min(value, 2);
}

// A negative amount spends coins, and nothing stops the balance at zero. Adding 100 to 2147483600
// gives 2147483647. Going through SetCoinStash is what notifies the listeners.
void StorageManager::AddToCoinStash(int amount) { SetCoinStash(engine::Saturating::Add(CoinStash(), amount)); }

void StorageManager::Add500Coins() { AddToCoinStash(500); }

}  // namespace TessalySDKSlim
