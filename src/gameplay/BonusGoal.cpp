#include "gameplay/BonusGoal.h"

#include "config/GameConfig.h"
#include "core/ExtensionMethods.h"
#include "platform/assets/Registry.h"
#include "platform/physics/PhysicsWorld.h"

DEFLECT_REGISTER_COMPONENT(BonusGoal);

void BonusGoal::Awake() {
    if (!m_Confetti) m_Confetti = TessalySDKSlim::FindDeepChild<engine::ParticleEffect>(GetTransform(), "ConfettiDirectionalRainbow");
    if (!m_Basket) m_Basket = GetGameObject().GetComponentInChildren<engine::MeshRenderer>();
}

void BonusGoal::FixedUpdate() {
    if (IsDone || !m_Basket || !engine::PhysicsWorld::Exists()) return;
    constexpr std::uint32_t ballMask = 1u << static_cast<int>(Project::Core::eLayers::Ball);
    const engine::Vector3 center = m_Basket->GetTransform().Position();
    Count = static_cast<int>(engine::Physics::OverlapBox(center, m_BoxDetection * 0.5f, {1, 0, 0, 0}, ballMask).size());
}

void BonusGoal::Describe(engine::Fields& f) {
    f("m_Confetti", m_Confetti)("m_Basket", m_Basket)("m_BoxDetection", m_BoxDetection)("IsDone", IsDone);
}
