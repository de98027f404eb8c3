#pragma once
// ImpactCreator: a short-lived effect; its object destroys itself 0.2 s (game time) after creation.
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace Project::Util {

class ImpactCreator final : public engine::Component {
    DEFLECT_COMPONENT(ImpactCreator)
public:
    static constexpr float k_Lifetime = 0.2f;

    void Awake() override;
    void Describe(engine::Fields& f) override;

private:
    // Authored with the effect; nothing reads them.
    float m_MaxRadius = 0;
    float m_ImpactSpeed = 0;
    engine::Ref<engine::SphereCollider> m_SphereCollider;
};

}  // namespace Project::Util
