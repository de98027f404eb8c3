/*
 * Catches balls by polling instead of by collision callbacks: each physics step queries a box
 * around the basket mesh and hands the balls that are still dynamic to catchBall. Making a caught
 * ball kinematic is also what marks it as counted, so later steps skip it. IsDone ends the
 * polling, whether set by the sixth catch or by the level-completed event.
 */
#include "gameplay/BonusGoal.h"

#include "config/GameConfig.h"
#include "core/ExtensionMethods.h"
#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TransformTweens.h"

DEFLECT_REGISTER_COMPONENT(BonusGoal);

using TessalySDKSlim::GameManager;

void BonusGoal::Awake() {
    if (!m_Confetti) m_Confetti = TessalySDKSlim::FindDeepChild<engine::ParticleEffect>(GetTransform(), "ConfettiDirectionalRainbow");
    if (!m_Basket) m_Basket = GetGameObject().GetComponentInChildren<engine::MeshRenderer>();
}

void BonusGoal::Start() { GameManager::OnLevelCompleted.Subscribe(*this, [this] { IsDone = true; }); }

void BonusGoal::OnDestroy() { GameManager::OnLevelCompleted.Unsubscribe(*this); }

void BonusGoal::FixedUpdate() {
    if (IsDone || !m_Basket || !engine::PhysicsWorld::Exists()) return;
    constexpr std::uint32_t ballMask = 1u << static_cast<int>(Project::Core::eLayers::Ball);
    const engine::Vector3 center = m_Basket->GetTransform().Position();
    // OverlapBox takes half extents, hence the 0.5; {1, 0, 0, 0} is the identity rotation, w
    // first.
    for (engine::Collider* ball : engine::Physics::OverlapBox(center, m_BoxDetection * 0.5f, {1, 0, 0, 0}, ballMask)) {
        engine::Rigidbody* body = ball->AttachedRigidbody();
        // A caught ball is kinematic from then on.
        if (!body || body->IsKinematic()) continue;
        catchBall(*body);
        // catchBall may have filled the last spot; a seventh ball from the same query would be
        // parked 2/3 of the depth from the centre, outside the box.
        if (IsDone) return;
    }
}

void BonusGoal::catchBall(engine::Rigidbody& i_Ball) {
    i_Ball.SetVelocity({0, 0, 0});
    i_Ball.SetAngularVelocity({0, 0, 0});
    i_Ball.SetKinematic(true);
    const auto* sphere = i_Ball.GetGameObject().GetComponent<engine::SphereCollider>();
    const float radius = sphere ? sphere->Radius() * i_Ball.GetTransform().LossyScale().y : 0;
    // Uses Count before it is raised, so the first ball takes spot 0.
    engine::Tweens::Move(i_Ball.GetTransform(), spot(Count, radius), k_ParkSeconds);
    ++Count;
    if (m_Confetti) m_Confetti->Play();
    if (Count >= k_Capacity) IsDone = true;
}

engine::Vector3 BonusGoal::spot(int i_Index, float i_Radius) const {
    const engine::Vector3 center = m_Basket->GetTransform().Position();
    // Parity picks the row and the integer half picks the place along it: spot 0 lies at (-x/4,
    // -z/3) from the centre, spot 5 at (+x/4, +z/3).
    const float across = (i_Index % 2 == 0 ? -0.25f : 0.25f) * m_BoxDetection.x;
    const float along = static_cast<float>(i_Index / 2 - 1) * m_BoxDetection.z / 3;
    return center + engine::Vector3{across, i_Radius, along};
}

void BonusGoal::Describe(engine::Fields& f) {
    f("m_Confetti", m_Confetti)("m_Basket", m_Basket)("m_BoxDetection", m_BoxDetection)("IsDone", IsDone)(
        "CoinsPerBall", CoinsPerBall);
}
