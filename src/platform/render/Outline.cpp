#include "platform/render/Outline.h"

#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Outline);

}  // namespace engine
