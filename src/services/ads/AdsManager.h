#pragma once
// AdsManager: the boundary between the game and an ad network. No ad network is integrated in this build:
// interstitials and banners never show, the stand-in always has a rewarded video ready, a rewarded-video request
// succeeds at once (GameManager::WatchAdReward), and the global event hubs are never created.
#include <memory>
#include <string_view>

#include "core/Singleton.h"
#include "services/ads/AdEvents.h"

namespace TessalySDKSlim {

class AdsManager : public Singleton<AdsManager> {
    DEFLECT_COMPONENT(AdsManager)
public:
    // The hubs an ad integration would prepare requests from; none in this build.
    static inline std::shared_ptr<RewardVideoEvents> RewardVideoEventsGlobal;
    static inline std::shared_ptr<InterstitialEvents> InterstitialEventsGlobal;
    static inline std::shared_ptr<BannerEvents> BannerEventsGlobal;

    bool IsInterstitialLoaded() const { return false; }
    void ShowInterstitial() {}
    /// Whether a rewarded video is loaded and could play now; the stand-in always has one.
    bool IsRewardVideoReady() const { return true; }

    /// Whether a rewarded offer (the lose screen's continue, the win screen's multiplier, the gift window's get) may
    /// be armed: the settings allow offers, the remote values switch ads and rewarded videos on, and a video is ready.
    bool IsRewardOfferAvailable() const;
};

/// The rewarded-video placements the game requests.
namespace AdPlacements {
inline constexpr std::string_view k_ReviveRewardVideo = "ReviveRewardVideo";
inline constexpr std::string_view k_MultiplyCoinRewardVideo = "MultiplyCoinRewardVideo";
inline constexpr std::string_view k_GetCoinRewardVideo = "GetCoinRewardVideo";
}  // namespace AdPlacements

}  // namespace TessalySDKSlim
