/*
 * Turns the object's rotation into a unit light direction and lists the light's settings by name,
 * with LightColor under the name "Color".
 */
#include "platform/render/Light.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/scene/Transform.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Light);

Vector3 Light::Direction() const { return glm::normalize(GetTransform().Rotation() * Math::k_Forward); }

void Light::Describe(Fields& f) {
    f("Color", LightColor)("Intensity", Intensity)("ShadowStrength", ShadowStrength);
}

}  // namespace engine
