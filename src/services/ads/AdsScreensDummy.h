#pragma once
// AdsScreensDummy: placeholder full-screen views of an interstitial and a rewarded video, each with a close button.
// No ad network is integrated, so no ad ever opens them and every handler does nothing.
#include <string_view>

#include "platform/assets/Fields.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"

namespace TessalySDKSlim {

class AdsScreensDummy : public engine::Component {
    DEFLECT_COMPONENT(AdsScreensDummy)
public:
    void Describe(engine::Fields& f) override;

    void OnInterstitialOpened(std::string_view /*i_Placement*/) {}
    void OnRewardVideoOpened(std::string_view /*i_Placement*/) {}

    engine::Ref<engine::GameObject> InterstitialScreen;
    engine::Ref<engine::GameObject> RewardVideoScreen;
    engine::Ref<engine::Button> InterstitialScreenCloseButton;
    engine::Ref<engine::Button> RewardVideoScreenCloseButton;
};

}  // namespace TessalySDKSlim
