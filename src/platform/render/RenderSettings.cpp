#include "platform/render/RenderSettings.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(RenderEnvironment);

RenderSettings& RenderSettings::Active() {
    static RenderSettings settings;
    return settings;
}

}  // namespace engine
