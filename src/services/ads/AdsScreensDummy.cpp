/*
 * Registers the placeholder ad screens as a component and describes its four references, two
 * screens and their close buttons, under their member names.
 */
#include "services/ads/AdsScreensDummy.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(AdsScreensDummy);

void AdsScreensDummy::Describe(engine::Fields& f) {
    f("InterstitialScreen", InterstitialScreen)("RewardVideoScreen", RewardVideoScreen);
    f("InterstitialScreenCloseButton", InterstitialScreenCloseButton)("RewardVideoScreenCloseButton", RewardVideoScreenCloseButton);
}

}  // namespace TessalySDKSlim
