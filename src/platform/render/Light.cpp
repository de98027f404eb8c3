#include "platform/render/Light.h"

#include "platform/scene/Transform.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Light);

Vector3 Light::Direction() const { return glm::normalize(GetTransform().Rotation() * Math::k_Forward); }

}  // namespace engine
