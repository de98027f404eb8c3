#include "services/ads/AdsManager.h"

#include "platform/assets/Registry.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(AdsManager);

}  // namespace TessalySDKSlim
