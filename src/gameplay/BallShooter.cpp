/*
 * Launches balls by one of three triggers and passes their impacts on to the obstacles they hit.
 * Subscribe picks the trigger from the configuration and then looks up the character; from there a
 * press, a release or the shooting routine ends in launch, the one place where balls are made. In
 * constant shooting with a character the path is indirect: the routine only sets an animation
 * trigger, and the animation state calls Shoot.
 */
#include "gameplay/BallShooter.h"

#include <cmath>

#include "config/GameConfig.h"
#include "gameplay/CollisionCallback.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "input/HUDManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Template.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "state/StorageManager.h"

namespace Project::Core {

DEFLECT_REGISTER_COMPONENT(BallShooter);

namespace {

using TessalySDKSlim::GameManager;

GameConfig& config() { return *GameConfig::Instance(); }

bool isBonusLevel() {
    const int every = config().GamePlay.NLevelForBonus;
    // The check on `every` comes first because a modulo by zero is undefined; zero or less means
    // no bonus levels. With 5, levels 5, 10 and 15 qualify.
    return every > 0 && TessalySDKSlim::StorageManager::Instance()->CurrentLevel() % every == 0;
}

/// Looks along `forward` with world up as up; the launcher's own rotation when it aims straight up or down.
engine::Quaternion aimingFrame(const engine::Transform& launcher) {
    const engine::Vector3 forward = launcher.Forward();
    // The cross product shrinks to zero as forward nears vertical, where a look rotation with
    // world up has no defined roll.
    if (glm::length(glm::cross(forward, engine::Math::k_Up)) < 1e-6f) return launcher.Rotation();
    return glm::quatLookAtLH(glm::normalize(forward), engine::Math::k_Up);
}

}  // namespace

void BallShooter::Describe(engine::Fields& f) {
    f("SpawnOffset", SpawnOffset)("Force", Force)("Mass", Mass)("Canon", Canon)("IsConstant", IsConstant)(
        "m_Animator", m_Animator);
}

void BallShooter::Subscribe() {
    const InputType type = config().Input.Type;
    if (type == InputType::TapToThrow) {
        if (!Canon) Canon = GetGameObject().GetComponentInChildren<Project::RigidbodyMouseDetector>();
        if (Canon) Canon->onTap.Subscribe(*this, [this] { Shoot(); });
    } else if (type == InputType::ThrowOnRelease || isBonusLevel()) {
        InputButton = TessalySDKSlim::HUDManager::Instance()->InputButton;
        if (InputButton) InputButton->onUp.Subscribe(*this, [this] { Shoot(); });
    } else if (type == InputType::ConstantShooting) {
        GameManager::OnLevelStarted.Subscribe(*this, [this] { onLevelStarted(); });
        GameManager::OnLevelCompleted.Subscribe(*this, [this] { onLevelCompleted(); });
    }

    LevelController = GetGameObject().GetComponentInParent<Project::Core::LevelController>();
    m_Animator = GetGameObject().GetComponentInChildren<engine::Animator>();
    if (!config().GamePlay.IsCharacterEnabled) {
        if (m_Animator) m_Animator->GetGameObject().SetActive(false);
        // An empty reference is what makes shootConstantly fire balls itself instead of triggering
        // a throw animation.
        m_Animator = nullptr;
    }
}

void BallShooter::Destroy() {
    if (InputButton) InputButton->onUp.Unsubscribe(*this);
    GameManager::OnLevelStarted.Unsubscribe(*this);
    GameManager::OnLevelCompleted.Unsubscribe(*this);
}

void BallShooter::OnDestroy() { Destroy(); }

void BallShooter::Shoot() { launch(); }

engine::GameObject* BallShooter::launch() {
    const auto& balls = config().Player.BallsPrefabs;
    if (balls.empty() || !balls.front()) return nullptr;

    const engine::Transform& launcher = GetTransform();
    const engine::Quaternion rotation = launcher.Rotation();
    const engine::Vector3 position = launcher.Position() + rotation * SpawnOffset;
    engine::GameObject& ball =
        engine::Instantiate(GetGameObject().GetScene(), *balls.front().Target, position, rotation, launcher.Parent());

    // A ball without a relay still flies, but its hits trigger no obstacle effects.
    if (auto* relay = ball.GetComponentInChildren<Project::Util::CollisionCallback>())
        relay->onCollisionEnter.Subscribe(*this, [this](const engine::Collision& c) { onCollisionEnter(c); });
    if (auto* body = ball.GetComponent<engine::Rigidbody>()) {
        body->SetMass(Mass);
        // VelocityChange ignores mass, so the default Force of (0, 0, 7) gives 7 m/s along the
        // launcher's forward whatever Mass is.
        body->AddForce(aimingFrame(launcher) * Force, engine::ForceMode::VelocityChange);
    }
    return &ball;
}

void BallShooter::onLevelStarted() { c_Shooting = StartRoutine(shootConstantly()); }

void BallShooter::onLevelCompleted() {
    // The routine loops forever, so a completed level has to stop it here.
    if (c_Shooting) StopRoutine(c_Shooting);
    if (m_Animator) m_Animator->SetTrigger(k_SuccessTrigger);
}

engine::Routine BallShooter::shootConstantly() {
    while (true) {
        if (m_Animator) {
            // Only the trigger is set here; the ball comes later through Shoot, so expire is not
            // applied to it.
            m_Animator->SetTrigger(k_ThrowTrigger);
        } else if (engine::GameObject* ball = launch()) {
            expire(*ball);
        }
        co_await engine::WaitForSeconds(GameConfig::Instance()->GamePlay.ShotInterval);
    }
}

void BallShooter::expire(engine::GameObject& i_Ball) {
    for (engine::MeshRenderer* look : i_Ball.GetComponentsInChildren<engine::MeshRenderer>()) {
        // A copy of the starting look: each step scales these original alphas, so the fade stays
        // linear instead of compounding. At left = 0.5 a rim alpha of 0.8 shows as 0.4.
        const engine::Material shown = look->GetMaterial();
        auto fade = [shown](engine::MeshRenderer& r, float left) {
            r.GetMaterial().BaseColor.a = shown.BaseColor.a * left;
            r.GetMaterial().RimColor.a = shown.RimColor.a * left;
        };
        // The delay is 10 - 0.5 = 9.5 seconds, so the fade ends just as the delayed Destroy below
        // removes the ball.
        engine::Tweens::To(*look, [](const engine::MeshRenderer&) { return 1.0f; }, fade, 0.0f, k_ConstantBallFade)
            .SetEase(engine::Ease::Linear)
            .SetDelay(k_ConstantBallLifetime - k_ConstantBallFade);
    }
    GetGameObject().GetScene().Destroy(i_Ball, k_ConstantBallLifetime);
}

void BallShooter::onCollisionEnter(const engine::Collision& i_Collision) {
    engine::GameObject* other = i_Collision.OtherObject;
    if (!other || other->Layer() != static_cast<int>(eLayers::Dynamics)) return;
    if (auto* obstacle = other->GetComponentInChildren<DynamicObjects>()) obstacle->PlayFX();
}

}  // namespace Project::Core
