#pragma once
// RigidbodyCollision: on a body (the ball), puts the "ImpactGround" effect at the first contact
// point whenever the body starts touching something on layer Default (floor, walls).
#include "platform/scene/Component.h"

namespace Project::Util {

class RigidbodyCollision final : public engine::Component {
    DEFLECT_COMPONENT(RigidbodyCollision)
public:
    static constexpr std::string_view k_ImpactEffect = "ImpactGround";

    void OnCollisionEnter(const engine::Collision& i_Collision) override;
};

}  // namespace Project::Util
