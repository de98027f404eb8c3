// The ball launcher on the authored ball and thrower templates: its wiring per input mode and on
// bonus levels, where and how fast balls leave, constant shooting with and without the throwing
// character, the throw state's callback, completion, teardown and ball impacts on obstacles.
#include <gtest/gtest.h>

#include "gameplay/AnimatorStateCallback.h"
#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/LevelController.h"
#include "gameplay/RigidbodyMouseDetector.h"
#include "gameplay/ObjectsRig.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

using Project::Core::BallShooter;
using Project::Core::DynamicObjects;
using Project::Core::InputType;
using engine::Vector3;

namespace {

class BallShooterTest : public test::ObjectsRig {
protected:
    /// A level root with a launcher at a pose and its cannon (a pressable box just in front of it);
    /// with `character`, the authored thrower stands beside the launcher.
    BallShooter& launcher(bool character = false, const Vector3& position = {0, 0.5f, 0},
                          const Vector3& euler = {0, 0, 0}) {
        // The launcher hangs beneath a level root with a LevelController because Subscribe looks
        // that controller up and balls become children of the level. Nothing is wired yet: a test
        // can still set the mode, mass or force before it calls Subscribe or Shoot.
        engine::GameObject& level = GetScene().CreateGameObject("Level");
        level.AddComponent<Project::Core::LevelController>();
        m_Level = &level;
        engine::GameObject& root = GetScene().CreateGameObject("Launcher", &level.GetTransform());
        root.GetTransform().SetPosition(position);
        root.GetTransform().SetEulerAngles(euler);
        auto& shooter = root.AddComponent<BallShooter>();
        engine::GameObject& canon = GetScene().CreateGameObject("Canon", &root.GetTransform());
        // pressCanon aims one unit along world -z from the launcher, so it meets this cannon only
        // while the launcher is not turned.
        canon.GetTransform().SetLocalPosition({0, 0, -1});
        canon.AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
        canon.AddComponent<engine::Rigidbody>();
        canon.AddComponent<Project::RigidbodyMouseDetector>();
        if (character) Make("templates/Thrower.json", &root.GetTransform(), position + Vector3(0.8f, -0.5f, 0));
        return shooter;
    }
    /// Balls alive in the level.
    std::vector<engine::GameObject*> balls() const {
        std::vector<engine::GameObject*> found;
        // The reference reads as null once the level is destroyed, which then counts as no balls.
        if (!m_Level) return found;
        // Balls are recognised by name among the level's direct children. Those with a destroy
        // request are skipped because they can stay in the list until the request is carried out.
        for (engine::Transform* child : m_Level->GetTransform().Children())
            if (child->Name() == "Ball" && !child->GetGameObject().IsDestroyRequested())
                found.push_back(&child->GetGameObject());
        return found;
    }
    int ballCount() const { return static_cast<int>(balls().size()); }
    /// Presses the launcher's cannon.
    void pressCanon(BallShooter& shooter) { PressAt(shooter.GetTransform().Position() + Vector3(0, 0, -1)); }

    engine::Ref<engine::GameObject> m_Level;
};

}  // namespace

// ---- wiring ----

TEST_F(BallShooterTest, EachModeFiresOnItsOwnTriggerAndBonusLevelsFireOnRelease) {
    // The three counts are what each action adds, so the checks below compare running sums.
    // ConstantShooting on level 1 expects 0, then 0, then 3: one ball at the start and one each
    // after 1 and 2 s.
    struct Case {
        InputType Type;
        int Level;
        int ByCanon, ByRelease, ByLevelStart;  // balls from a cannon press, a release, 2.5 s of play
    };
    // NLevelForBonus 5.
    const std::vector<Case> cases{
        {InputType::TapToThrow, 1, 1, 0, 0},       {InputType::TapToThrow, 5, 1, 0, 0},
        {InputType::ThrowOnRelease, 1, 0, 1, 0},   {InputType::ThrowOnRelease, 10, 0, 1, 0},
        {InputType::ConstantShooting, 1, 0, 0, 3}, {InputType::ConstantShooting, 5, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(engine::EnumNames<InputType>[static_cast<int>(c.Type)].second) +
                                 " on level " + std::to_string(c.Level);
        // Mode and level are set before Subscribe, which wires the launcher to the trigger they
        // call for. Levels 5 and 10 are multiples of NLevelForBonus, so there ConstantShooting
        // falls back to firing on release, while the other two modes keep their trigger.
        Config().Input.Type = c.Type;
        SetLevel(c.Level);
        BallShooter& shooter = launcher();
        shooter.Subscribe();

        pressCanon(shooter);
        EXPECT_EQ(ballCount(), c.ByCanon) << what << ": cannon press";
        TapScreen();
        EXPECT_EQ(ballCount(), c.ByCanon + c.ByRelease) << what << ": input button release";
        StartLevel();
        RunFor(2.5);
        EXPECT_EQ(ballCount(), c.ByCanon + c.ByRelease + c.ByLevelStart) << what << ": after the level started";

        // The input button outlives the level, so the launcher is unwired before its level is
        // destroyed; otherwise it would still be listening in the next case. The step lets the
        // destruction take effect.
        Game().RaiseOnLevelCompleted();
        shooter.Destroy();
        GetScene().Destroy(*m_Level);
        Step();
    }
}

TEST_F(BallShooterTest, AnEmptyCanonIsTheFirstDetectorBeneathTheLauncher) {
    BallShooter& shooter = launcher();
    EXPECT_EQ(shooter.Canon, nullptr);
    // The canon field stays null until Subscribe fills it. The same call finds the LevelController
    // on the level root above.
    shooter.Subscribe();
    ASSERT_NE(shooter.Canon, nullptr);
    EXPECT_EQ(shooter.Canon->Name(), "Canon");
    EXPECT_TRUE(shooter.Canon->GetGameObject().GetComponent<engine::Rigidbody>()->IsKinematic())
        << "the detector holds its cannon still";
    EXPECT_EQ(shooter.LevelController, m_Level->GetComponent<Project::Core::LevelController>());
}

TEST_F(BallShooterTest, DestroyUnwiresTheInputButtonThatOutlivesTheLevel) {
    Config().Input.Type = InputType::ThrowOnRelease;
    // The count is compared with its value before the launcher, since the button may have other
    // listeners. Destroy must take away exactly the one that Subscribe added.
    const std::size_t before = InputButton().onUp.Count();
    BallShooter& shooter = launcher();
    shooter.Subscribe();
    EXPECT_EQ(shooter.InputButton, &InputButton());
    EXPECT_EQ(InputButton().onUp.Count(), before + 1);

    shooter.Destroy();
    EXPECT_EQ(InputButton().onUp.Count(), before);
    TapScreen();
    EXPECT_EQ(ballCount(), 0);
}

// ---- firing ----

TEST_F(BallShooterTest, ABallLeavesAboveTheLauncherAlongItsAimWhateverItsMass) {
    // Force acts as a launch velocity in the aiming frame: 7 along z gives 7 units per second at 3
    // kg and at 12 kg alike.
    struct Case {
        Vector3 Euler;
        float Mass;
        Vector3 Force;
        Vector3 ExpectedVelocity;  // in world space
    };
    const engine::Quaternion pitchedYawed = engine::Math::Euler({-20, 30, 0});
    const std::vector<Case> cases{
        {{0, 0, 0}, 3, {0, 0, 7}, {0, 0, 7}},
        {{-20, 30, 0}, 3, {0, 0, 7}, pitchedYawed * Vector3(0, 0, 7)},
        {{-20, 30, 0}, 12, {0, 0, 7}, pitchedYawed * Vector3(0, 0, 7)},
        // A rolled launcher aims the same way: the aiming frame keeps world up.
        {{0, 0, 40}, 3, {0, 2, 7}, {0, 2, 7}},
    };
    for (const Case& c : cases) {
        BallShooter& shooter = launcher(false, {1, 2, 3}, c.Euler);
        shooter.Mass = c.Mass;
        shooter.Force = c.Force;
        // Shoot works without Subscribe, so the launch is tested apart from input modes and level
        // state.
        shooter.Shoot();
        ASSERT_EQ(ballCount(), 1);
        engine::GameObject& ball = *balls().front();
        const engine::Transform& aim = shooter.GetTransform();
        // The spawn offset follows the launcher's full rotation, roll included. Unturned at (1, 2,
        // 3), the ball starts at (1, 2.5, 3); with a roll of 40 degrees the offset tips to about
        // (-0.32, 0.38, 0), although the velocity ignores the roll.
        const Vector3 spawn = aim.Position() + aim.Rotation() * Vector3(0, 0.5f, 0);
        EXPECT_NEAR(glm::length(ball.GetTransform().Position() - spawn), 0, 1e-4f);
        EXPECT_LT(engine::Math::Angle(ball.GetTransform().Rotation(), aim.Rotation()), 1e-2f);
        auto* body = ball.GetComponent<engine::Rigidbody>();
        // The velocity is read before any step runs, so gravity has not changed it yet.
        EXPECT_NEAR(glm::length(body->Velocity() - c.ExpectedVelocity), 0, 1e-4f) << c.Mass << " kg";
        EXPECT_EQ(body->Mass(), c.Mass);
        EXPECT_EQ(ball.Layer(), static_cast<int>(Project::Core::eLayers::Ball));
        GetScene().Destroy(*m_Level);
        Step();
    }
}

TEST_F(BallShooterTest, BallsAreChildrenOfTheLevelAndDieWithIt) {
    BallShooter& shooter = launcher();
    shooter.Shoot();
    engine::Ref<engine::GameObject> ball = balls().front();
    // The ball outlasts a second of play first, so its later loss can be put down to the level's
    // destruction.
    RunFor(1);
    ASSERT_TRUE(ball);
    GetScene().Destroy(*m_Level);
    Step();
    EXPECT_FALSE(ball);
}

// ---- constant shooting ----

TEST_F(BallShooterTest, DirectConstantShotsLiveTenSecondsAndStopWithTheLevel) {
    Config().Input.Type = InputType::ConstantShooting;
    // A thrower is present but disabled, so the launcher fires by itself. That path matters for
    // lifetime: direct shots expire, thrown ones do not.
    Config().GamePlay.IsCharacterEnabled = false;
    BallShooter& shooter = launcher(true);
    shooter.Subscribe();
    EXPECT_EQ(shooter.Character(), nullptr);
    EXPECT_FALSE(engine::FindDeepChild(shooter.GetTransform(), "Thrower")->GetGameObject().ActiveSelf())
        << "characters disabled: the thrower is hidden";

    StartLevel();
    ASSERT_EQ(ballCount(), 1) << "the first ball leaves at once";
    engine::Ref<engine::GameObject> first = balls().front();
    RunFor(9.9);
    EXPECT_TRUE(first);
    // Shots at 0, 1, ... 9 s make ten balls by 9.9 s, none of them expired yet.
    EXPECT_EQ(ballCount(), 10) << "one every ShotInterval (1 s)";
    RunFor(0.2);
    EXPECT_FALSE(first) << "destroyed 10 s after its launch";

    Game().RaiseOnLevelCompleted();
    EXPECT_FALSE(shooter.IsShooting());
    // At about 10.1 s the balls launched from 1 to 10 s remain, ten in all. Three seconds later
    // those from 1, 2 and 3 s have expired, which leaves seven.
    const int left = ballCount();
    RunFor(3);
    EXPECT_LT(ballCount(), left) << "no new balls; the old ones still expire";
}

TEST_F(BallShooterTest, ADirectConstantShotFadesOutOverTheLastHalfSecondOfItsLife) {
    Config().Input.Type = InputType::ConstantShooting;
    BallShooter& shooter = launcher();
    shooter.Subscribe();
    StartLevel();
    engine::Ref<engine::GameObject> first = balls().front();
    const engine::MeshRenderer& look = *first->GetComponentInChildren<engine::MeshRenderer>();
    // A copy, so that the fade cannot change the values it is compared with.
    const engine::Material authored = look.GetMaterial();
    ASSERT_EQ(authored.BaseColor.a, 1);

    RunFor(9.4);
    EXPECT_EQ(look.GetMaterial().BaseColor.a, 1) << "opaque until half a second before its end";
    // The fade runs from 9.5 to 10 s. At 9.75 s half of it is left, and at 9.97 s about 0.03 of
    // 0.5 s, an alpha near 0.06. The tolerance of 0.1 allows for 0.05 s of frame timing.
    RunFor(0.35);
    EXPECT_NEAR(look.GetMaterial().BaseColor.a, 0.5f, 0.1f) << "see-through half way through the fade";
    EXPECT_NEAR(look.GetMaterial().RimColor.a, authored.RimColor.a * 0.5f, 0.1f) << "its rim fades with it";
    EXPECT_EQ(look.GetMaterial().BaseColor.r, authored.BaseColor.r) << "only the alpha changes";
    RunFor(0.22);
    ASSERT_TRUE(first) << "still there at the end of the fade";
    EXPECT_LT(look.GetMaterial().BaseColor.a, 0.1f) << "all but gone";
    RunFor(0.1);
    EXPECT_FALSE(first) << "destroyed 10 s after its launch";
}

TEST_F(BallShooterTest, TheThrowStateFiresOneBallAtItsReleaseTime) {
    Config().Input.Type = InputType::ConstantShooting;
    BallShooter& shooter = launcher(true);
    shooter.Subscribe();
    ASSERT_NE(shooter.Character(), nullptr);
    // The release time is read from the authored controller, so the test follows the template when
    // the throw is retimed. m_TimeStart is a fraction of the state's duration, hence the
    // multiplication below.
    const engine::AnimatorController& controller = shooter.Character()->Controller();
    const engine::AnimatorState& throwState = controller.States[controller.IndexOf("Throw")];
    ASSERT_EQ(throwState.Behaviours.size(), 1u);
    const auto* callback = dynamic_cast<const Project::Util::AnimatorStateCallback*>(throwState.Behaviours[0].Behaviour.get());
    ASSERT_NE(callback, nullptr);
    const float release = callback->m_TimeStart * throwState.Duration;  // seconds into the throw
    // The checks look 0.05 s before and after the release, so both moments must lie inside the
    // throw with room to spare.
    ASSERT_GT(release, 0.1f);
    ASSERT_LT(release + 0.1f, throwState.Duration);
    Step();  // the character's first update enters its default state

    StartLevel();
    Step();  // the character takes the trigger and enters the throw
    EXPECT_TRUE(shooter.Character()->IsInState("Throw"));
    RunFor(release - 0.05);
    EXPECT_EQ(ballCount(), 0) << "still winding up";
    RunFor(0.1);
    EXPECT_EQ(ballCount(), 1) << "the ball leaves the hand";
    // Together with the earlier runs this comes to the throw's duration plus 0.05 s, just past its
    // end, so the character is back in Idle.
    RunFor(throwState.Duration - release);
    EXPECT_EQ(ballCount(), 1) << "one ball per throw";
    EXPECT_TRUE(shooter.Character()->IsInState("Idle"));
    RunFor(1);
    EXPECT_EQ(ballCount(), 2) << "the next throw, one ShotInterval later";

    engine::Ref<engine::GameObject> first = balls().front();
    // Ten seconds would have ended a direct shot. The same age does nothing to a ball thrown by
    // the character.
    RunFor(10);
    EXPECT_TRUE(first) << "thrown balls stay until the level goes";
}

TEST_F(BallShooterTest, CompletionStopsShootingAndTheCharacterCelebrates) {
    Config().Input.Type = InputType::ConstantShooting;
    BallShooter& shooter = launcher(true);
    shooter.Subscribe();
    StartLevel();
    // Throws begin at 0 and 1 s. Both balls are out by 1.5 s only if the release comes less than
    // half a second into the throw.
    RunFor(1.5);
    const int thrown = ballCount();
    EXPECT_EQ(thrown, 2);

    Game().RaiseOnLevelCompleted();
    EXPECT_FALSE(shooter.IsShooting());
    // The animator takes up the success trigger in its next update, so the state is read after a
    // step.
    Step();
    EXPECT_TRUE(shooter.Character()->IsInState("Success"));
    RunFor(3);
    EXPECT_EQ(ballCount(), thrown);
}

// ---- impacts ----

TEST_F(BallShooterTest, ABallHittingAnObstacleOnLayerDynamicsPlaysItsEffect) {
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    BallShooter& shooter = launcher();
    engine::GameObject& hit = Make("templates/obstacles/TurningPlank.json", nullptr, {0, 0, 2.5f});
    // A second plank well to the side shows that the effect belongs to the obstacle that was hit
    // and not to all of them.
    engine::GameObject& missed = Make("templates/obstacles/TurningPlank.json", nullptr, {6, 0, 2.5f});
    // The obstacles look up their effect in their first frame, which has to run before the ball
    // arrives.
    Step();
    shooter.Shoot();
    RunFor(0.6);
    EXPECT_TRUE(hit.GetComponent<DynamicObjects>()->RiffleFX()->IsAlive());
    EXPECT_FALSE(missed.GetComponent<DynamicObjects>()->RiffleFX()->IsAlive());
    EXPECT_EQ(SoundsPlaying(), 1);
}

TEST_F(BallShooterTest, AnObstacleOffLayerDynamicsGetsNoEffectFromTheLauncher) {
    // A basket-like target on layer Default that still carries an obstacle beneath it.
    BallShooter& shooter = launcher();
    engine::GameObject& basket = Make("templates/obstacles/TurningPlank.json", nullptr, {0, 0, 2.5f});
    // Only the layer differs from the obstacle in the test above. The component and its effect are
    // still there, so the silence comes from the launcher's layer check.
    basket.SetLayer(static_cast<int>(Project::Core::eLayers::Default));
    Step();
    shooter.Shoot();
    RunFor(0.6);
    EXPECT_FALSE(basket.GetComponent<DynamicObjects>()->RiffleFX()->IsAlive());
    EXPECT_EQ(SoundsPlaying(), 0);
}
