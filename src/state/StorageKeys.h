/*
 * Gives each stored value the exact text it is filed under, so changing a string here leaves
 * values already saved on devices unread, while renaming a constant does not.
 */
#pragma once
// The preference-store keys of the player state, in one place. Bools are stored as int 1 / 0.
#include <string_view>

namespace TessalySDKSlim::StorageKeys {

inline constexpr std::string_view GameLaunchCount = "GameLaunchCount";
// Stored as date-time text; while absent, StorageManager reads it as "UnSet".
inline constexpr std::string_view DateInstalled = "DateInstalled";
inline constexpr std::string_view CurrentLevelAttempts = "CurrentLevelAttempts";
inline constexpr std::string_view TotalAttempts = "TotalAttempts";
inline constexpr std::string_view HighScore = "HighScore";
// While absent it reads as the authored start level, not as 0.
inline constexpr std::string_view HighScoreLevel = "HighScoreLevel";
inline constexpr std::string_view IsMusicMuted = "IsMusicMuted";
inline constexpr std::string_view IsSFXMuted = "IsSFXMuted";
// While absent it reads as true, unlike the two mute switches above, which read as false.
inline constexpr std::string_view IsVibrationOn = "IsVibrationOn";
inline constexpr std::string_view TotalVideosWatched = "TotalVideosWatched";
// Works as a pair with the time stamp below: StorageManager resets both together once the stamp is
// a day old.
inline constexpr std::string_view TotalVideosWatchedInDay = "TotalVideosWatchedInDay";
inline constexpr std::string_view LastRewardVideoTimeStampString = "LastRewardVideoTimeStampString";
inline constexpr std::string_view TotalInterstitialsWatched = "TotalInterstitialsWatched";
// Paired in the same way with LastInterstitialTimeStampString, independently of the video pair.
inline constexpr std::string_view TotalInterstitialViewedInDay = "TotalInterstitialViewedInDay";
inline constexpr std::string_view LastInterstitialTimeStampString = "LastInterstitialTimeStampString";
inline constexpr std::string_view ExtendedVariablePersistent = "ExtendedVariablePersistent";
inline constexpr std::string_view LastLevelPrefabIndex = "LastLevelPrefabIndex";
inline constexpr std::string_view LastPlayerPrefabIndex = "LastPlayerPrefabIndex";
inline constexpr std::string_view CoinStash = "CoinStash";
// Owned by the feedback-prompt logic and the remote configuration; listed so the stored format is in one place.
inline constexpr std::string_view FeedbackPopupLastLevelShown = "FeedbackPopupOpenBasicLogic_LastLevelShown";
inline constexpr std::string_view FlushDeviceConfig = "FlushDeviceConfig";

}  // namespace TessalySDKSlim::StorageKeys
