/*
 * Registers the promoted-game asset type and ties its five fields to the keys they have in asset
 * files.
 */
#include "services/crosspromo/AdConfiguration.h"

#include "platform/assets/FieldCodecs.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_CONFIG_ASSET(AdConfiguration);

void AdConfiguration::Describe(engine::Fields& f) {
    f("IOS", IOS)("IOSAppID", IOSAppID)("Android", Android)("AndroidAppID", AndroidAppID)("VideoClip", VideoClip);
}

}  // namespace TessalySDKSlim
