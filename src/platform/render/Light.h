#pragma once
// Light: the scene's directional light, shining along its object's +Z axis.
//
// Only the first active light of the scene is used; without one, meshes get ambient light only.
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class Light : public Component {
    DEFLECT_COMPONENT(Light)
    using ListedAs = Light;  // the render system reads the running ones every frame

    Color LightColor = {1.0f, 0.97f, 0.92f, 1};
    float Intensity = 0.9f;
    /// How dark the soft shadows are: 0 none, 1 only ambient light in shadow.
    float ShadowStrength = 0.45f;

    /// World direction the light travels in.
    Vector3 Direction() const;

    void Describe(Fields& f) override;
};

}  // namespace engine
