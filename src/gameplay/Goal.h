#pragma once
// Goal: the basket of a level. The first collider on layer Ball that enters its trigger plays the
// confetti, disables the trigger (so the level completes once), clicks and completes the level.
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"

namespace Project::Core {

class Goal final : public engine::Component {
    DEFLECT_COMPONENT(Goal)
public:
    static constexpr const char* k_ConfettiName = "ConfettiDirectionalRainbow";

    /// The goal's trigger volume, set in the template; on this object, so its enter reaches the goal.
    engine::Ref<engine::Collider> m_Trigger;
    /// The descendant named "ConfettiDirectionalRainbow"; found on creation.
    engine::Ref<engine::ParticleEffect> m_Confetti;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Describe(engine::Fields& f) override;
};

}  // namespace Project::Core
