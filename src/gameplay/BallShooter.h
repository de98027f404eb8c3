#pragma once
// BallShooter: the ball launcher of a level.
//
// Subscribe (called by the level controller when the level is set up) wires it to one trigger:
//   TapToThrow        every press on the cannon fires a ball;
//   ThrowOnRelease    every release of the HUD's full-screen input button fires a ball; so does a
//                     bonus level (CurrentLevel a multiple of NLevelForBonus) in any other mode but
//                     TapToThrow;
//   ConstantShooting  from OnLevelStarted until OnLevelCompleted a ball every ShotInterval seconds,
//                     thrown by the character when there is one (its throw state fires the ball
//                     through AnimatorStateCallback), else fired directly and destroyed 10 s later,
//                     fading out over the last half second of that life.
// Destroy (the level controller's teardown) removes the wiring; the input button outlives levels.
// Balls are children of the launcher's parent, so they die with the level. Shots are not gated by
// the game state.
#include "core/CallbackList.h"
#include "gameplay/RigidbodyMouseDetector.h"
#include "input/ExtendedButton.h"
#include "platform/animation/Animator.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace engine {
struct Collision;
}

namespace Project::Core {

class LevelController;

class BallShooter final : public engine::Component {
    DEFLECT_COMPONENT(BallShooter)
public:
    static constexpr std::string_view k_ThrowTrigger = "Throw";
    static constexpr std::string_view k_SuccessTrigger = "Success";
    /// Seconds a directly fired ball of constant shooting lives.
    static constexpr float k_ConstantBallLifetime = 10;
    /// Seconds at the end of that life in which it fades out, so it does not blink away.
    static constexpr float k_ConstantBallFade = 0.5f;

    /// Spawn point in the launcher's local frame.
    engine::Vector3 SpawnOffset{0, 0.5f, 0};
    /// Initial velocity of a ball in metres per second, in the aiming frame (z along the launcher's forward).
    engine::Vector3 Force{0, 0, 7};
    /// Kilograms given to each ball.
    float Mass = 3;
    /// The pressable cannon; found beneath the launcher when left empty.
    engine::Ref<Project::RigidbodyMouseDetector> Canon;
    /// Authored only; nothing reads it.
    bool IsConstant = false;
    /// The HUD's input button while the launcher listens to its release.
    engine::Ref<TessalySDKSlim::ExtendedButton> InputButton;
    /// The level root above the launcher; set by Subscribe.
    engine::Ref<Project::Core::LevelController> LevelController;

    /// Wires the launcher to the configured trigger (see above).
    void Subscribe();
    /// Removes the input button's entry and the level-event subscriptions.
    void Destroy();
    /// Fires one ball now.
    void Shoot();

    /// The throwing character's controller, or none (no character, or characters disabled).
    engine::Animator* Character() const { return m_Animator.Get(); }
    bool IsShooting() const { return static_cast<bool>(c_Shooting); }

    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    /// The ball, or nullptr when the ball template is missing.
    engine::GameObject* launch();
    /// Fades a ball out at the end of its life in constant shooting, then destroys it.
    void expire(engine::GameObject& i_Ball);
    void onLevelStarted();
    void onLevelCompleted();
    void onCollisionEnter(const engine::Collision& i_Collision);
    engine::Routine shootConstantly();

    engine::Ref<engine::Animator> m_Animator;
    engine::RoutineHandle c_Shooting;
};

}  // namespace Project::Core
