/*
 * Decides whether a rewarded offer may be armed, checking the local settings before the remote
 * switches and the video.
 */
#include "services/ads/AdsManager.h"

#include "config/GameSettings.h"
#include "config/RemoteSettingsManager.h"
#include "platform/assets/Registry.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(AdsManager);

bool AdsManager::IsRewardOfferAvailable() const {
    const GameSettings* settings = GameSettings::Instance();
    // Without a settings object this check passes and the remote switches decide.
    if (settings && !settings->General.RewardOffersEnabled) return false;
    const FirebaseRemoteConfig& remote = RemoteSettingsManager::ActiveConfig();
    return remote.IsAdsEnabled.Value() && remote.IsRewardVideosEnabled.Value() && IsRewardVideoReady();
}

}  // namespace TessalySDKSlim
