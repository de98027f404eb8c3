// The level's own objects in a running game with physics: the level controller's gathering and
// teardown, the player controller's selection and drag forwarding, the goal and the bonus basket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "gameplay/BallShooter.h"
#include "gameplay/BonusGoal.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/DynamicProps.h"
#include "gameplay/Goal.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "input/InputManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "support/GameFixture.h"
#include "support/ManagerScene.h"
#include "support/Paths.h"

using namespace TessalySDKSlim;
using GameManagerV1::GameManagerBase;
using Project::Core::DynamicObjects;
using Project::Core::GameConfig;
using Project::Core::LevelController;
using Names = std::vector<std::string>;

namespace {

// Base of all the tests in this file. The constructor only picks the assets, the host and the
// event to record. A test must call start() before it uses M, player() or spawn(), because the
// managers exist only from then on.
class LevelObjectsTest : public test::GameFixture {
protected:
    LevelObjectsTest() {
        UseAssets(test::FixturesRoot() / "levels");
        UseHost();
        // The goal tests compare Events.Names() with exactly this name, so a second completion
        // would show up as a second entry.
        Events.Listen(GameManagerBase::OnLevelCompleted, "OnLevelCompleted");
    }

    /// The managers and an input manager, with level 2 loaded.
    void start() {
        // Stored before the managers are built, so they come up at level 2. The goal test relies
        // on this: one win must raise CurrentLevel from 2 to 3.
        Prefs().SetInt("HighScoreLevel", 2);
        M = test::ManagerScene::Build(GetScene(), [](test::ManagerScene& m) {
            m.Game->GetGameObject().GetScene().CreateGameObject("Input").AddComponent<InputManager>();
        });
        Step();
    }

    /// An instance of a fixture template, spawned as the game manager spawns a level.
    LevelController& spawn(const char* name) {
        auto source = engine::AssetStore::Current().LoadTemplate(std::string("templates/") + name + ".json");
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // so cannot be used in a function that returns a reference.
        EXPECT_TRUE(source) << source.Error;
        auto& level = *engine::Instantiate(GetScene(), *source.Value).GetComponent<LevelController>();
        level.Spawn();
        Step();  // first frames of the obstacles
        return level;
    }
    // The name may sit at any depth beneath the level, but it must exist there and carry a
    // DynamicObjects, since both lookups are dereferenced at once.
    DynamicObjects& obstacle(LevelController& level, const char* name) {
        return *engine::FindDeepChild(level.GetTransform(), name)->GetGameObject().GetComponent<DynamicObjects>();
    }
    Project::Core::PlayerController& player() { return *M.Game->PlayerController; }
    engine::ScriptedInput& touch() { return *Host()->Scripted(); }

    test::ManagerScene M;
};

// Comparing names instead of references checks content and order together and prints readably on
// failure.
Names namesOf(const std::vector<engine::Ref<DynamicObjects>>& objects) {
    Names names;
    for (const auto& o : objects) names.push_back(o->Name());
    return names;
}

}  // namespace

// ---- level controller ----

TEST_F(LevelObjectsTest, LevelControllerGathersActiveObstaclesAndItsLauncherAndTearsDownOnReset) {
    start();
    LevelController& level = spawn("Obstacles");
    EXPECT_EQ(namesOf(level.DynamicObjects), (Names{"Turner", "Slider", "Placed"})) << "hierarchy order, active only";
    ASSERT_TRUE(level.BallShooter);
    EXPECT_EQ(level.BallShooter->Name(), "Launcher");
    EXPECT_FALSE(level.IsAllInPlaced());
    // GetDynamicObject gives an obstacle that is not yet in place: Turner while it is free, and
    // null further down once nothing is left to place.
    EXPECT_EQ(level.GetDynamicObject(), &obstacle(level, "Turner"));

    M.Game->LevelStarted();
    EXPECT_TRUE(level.BallShooter->IsShooting()) << "the launcher was wired to the level start";
    EXPECT_EQ(player().SelectedDynamicObject, &obstacle(level, "Slider"))
        << "each free obstacle selects itself at the start; the last one to start stays selected";

    // Setting these two is enough for IsAllInPlaced to turn true, so the third obstacle, Placed,
    // already counted as in place from the template.
    obstacle(level, "Turner").InPlaced = true;
    obstacle(level, "Slider").InPlaced = true;
    EXPECT_TRUE(level.IsAllInPlaced());
    EXPECT_EQ(level.GetDynamicObject(), nullptr);

    // A Ref compares equal to null once its object is destroyed, so these two can still be checked
    // after the reset, when the plain reference `level` must no longer be used. They have to be
    // taken before ResetGame.
    engine::Ref<LevelController> ref = &level;
    engine::Ref<Project::Core::BallShooter> launcher = level.BallShooter;
    M.Game->ResetGame();
    Step();
    EXPECT_EQ(ref, nullptr) << "the reset destroyed the level root";
    EXPECT_EQ(launcher, nullptr);
    M.Game->ResetGame();  // no subscription is left to reach the destroyed level
    Step();
}

TEST_F(LevelObjectsTest, LevelWithoutObstaclesOrLauncherIsAllInPlace) {
    start();
    LevelController& level = spawn("Empty");
    EXPECT_TRUE(level.DynamicObjects.empty());
    EXPECT_FALSE(level.BallShooter);
    // With no obstacles there is nothing that could be out of place, so the answer is true rather
    // than false.
    EXPECT_TRUE(level.IsAllInPlaced());
    EXPECT_EQ(level.GetDynamicObject(), nullptr);
    level.Destroy();
    level.Destroy();  // a second teardown is harmless
    Step();
}

// ---- player controller ----

TEST_F(LevelObjectsTest, SelectingAnotherObstacleDeselectsTheFirst) {
    GameConfig& config = *GameConfig::Instance();
    // Highlighting is configured before start(), ahead of any obstacle being spawned. The two
    // styles differ in both colour and width, so the outline alone tells which one was applied
    // last.
    config.GamePlay.IsHighlightingEnabled = true;
    config.GamePlay.SelectedObject = {{1, 0, 0, 1}, 5};
    config.GamePlay.UnselectedObject = {{0, 0, 1, 1}, 2};
    start();
    LevelController& level = spawn("Obstacles");
    DynamicObjects& turner = obstacle(level, "Turner");
    M.Game->LevelStarted();
    // The level start leaves Slider selected, so this press has to change the selection and not
    // merely confirm it.
    turner.OnPressed();
    ASSERT_EQ(player().SelectedDynamicObject, &turner);
    ASSERT_EQ(turner.Outliner()->OutlineColor(), (engine::Color{1, 0, 0, 1}));

    player().SelectedObject(&obstacle(level, "Slider"));
    EXPECT_EQ(turner.Outliner()->OutlineColor(), (engine::Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(turner.Outliner()->Width(), 2);
    // Null is a valid argument and clears the selection.
    player().SelectedObject(nullptr);
    EXPECT_EQ(player().SelectedDynamicObject, nullptr);
}

TEST_F(LevelObjectsTest, PlayerControllerHandsEachFramesDragToTheSelectionAlongTheLockedAxis) {
    start();
    LevelController& level = spawn("Obstacles");
    DynamicObjects& turner = obstacle(level, "Turner");
    DynamicObjects& slider = obstacle(level, "Slider");
    InputManager& input = *InputManager::Instance();
    M.Game->LevelStarted();

    // Selects an obstacle, presses at (540, 960), moves the touch by `step` in each of five
    // frames, then releases. With {20, 4} the touch ends at (640, 980). Both obstacles are
    // measured in every frame, so a drag that leaks to the one not selected fails as well.
    const auto drag = [&](DynamicObjects& selected, engine::Vector2 step) {
        player().SelectedObject(&selected);
        touch().Down({540, 960});
        Step();
        input.InputDown();
        engine::Vector2 at{540, 960};
        for (int frame = 0; frame < 5; ++frame) {
            at += step;
            touch().Move(at);
            // Read before the step, so the difference afterwards is the movement of this one frame
            // and can be compared with the Dir of the same frame.
            const float yaw = turner.GetTransform().LocalEulerAngles().y;
            const float z = slider.GetTransform().LocalPosition().z;
            Step();
            // The selected Turner must turn by 60 times Dir.Horizontal, and the selected Slider
            // must move by 4 * 0.25 = 1 times Dir.Vertical. Whichever is not selected must change
            // by 0.
            EXPECT_NEAR(turner.GetTransform().LocalEulerAngles().y - yaw,
                        &selected == &turner ? 60 * input.Dir.Horizontal : 0, 1e-3f);
            EXPECT_NEAR(slider.GetTransform().LocalPosition().z - z,
                        &selected == &slider ? 4 * 0.25f * input.Dir.Vertical : 0, 1e-5f);
        }
        // Releasing clears the locked axis. Without that the second drag would stay horizontal and
        // Slider would not move.
        input.InputUp();
        touch().Up();
        Step();
    };
    drag(turner, {20, 4});   // locks horizontal: the vertical part is ignored
    EXPECT_EQ(input.Axis, DragAxis::Null);
    EXPECT_GT(turner.GetTransform().LocalEulerAngles().y, 5);
    drag(slider, {3, -30});  // locks vertical
    EXPECT_LT(slider.GetTransform().LocalPosition().z, -0.1f);

    const float yaw = turner.GetTransform().LocalEulerAngles().y;
    player().SelectedObject(nullptr);
    touch().Down({540, 960});
    Step();
    input.InputDown();
    // A single jump of 200 to the right, twice what the first drag covered in all its frames, so a
    // forwarded drag could not go unnoticed. The yaw is compared exactly because nothing may touch
    // it.
    touch().Move({740, 960});
    Step();
    EXPECT_EQ(turner.GetTransform().LocalEulerAngles().y, yaw) << "nothing selected: the drag goes nowhere";
}

// ---- goal ----

namespace {

// Adds builders for a goal and for falling bodies. Both assemble their object while it is inactive
// and activate it last, so its components come alive only when collider, layer and fields are set.
class GoalTest : public LevelObjectsTest {
protected:
    /// A goal at the origin: a 2 x 1 x 2 trigger box with its confetti beneath.
    Project::Core::Goal& makeGoal() {
        engine::GameObject& go = GetScene().CreateGameObject("Goal");
        go.SetActive(false);
        // m_Confetti is not assigned here, yet the test reads it later: the goal has to find this
        // child by its name, so the child must exist before activation.
        engine::GameObject& confetti =
            GetScene().CreateGameObject(Project::Core::Goal::k_ConfettiName, &go.GetTransform());
        confetti.AddComponent<engine::ParticleEffect>().Bursts = {{0, 10}};
        auto& trigger = go.AddComponent<engine::BoxCollider>();
        trigger.SetTrigger(true);
        trigger.SetSize({2, 1, 2});
        // Raising the centre by half the height puts the box between y 0 and 1, with x and z from
        // -1 to 1.
        trigger.SetCenter({0, 0.5f, 0});
        auto& goal = go.AddComponent<Project::Core::Goal>();
        goal.m_Trigger = &trigger;
        go.SetActive(true);
        return goal;
    }
    /// A small body falling from above the goal.
    void drop(Project::Core::eLayers layer, engine::Vector3 position) {
        engine::GameObject& go = GetScene().CreateGameObject("Body");
        go.SetActive(false);
        // The layer is the only thing that distinguishes a ball from an obstacle here; shape and
        // body are the same.
        go.SetLayer(static_cast<int>(layer));
        go.GetTransform().SetPosition(position);
        go.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
        go.AddComponent<engine::Rigidbody>();
        go.SetActive(true);
    }
};

}  // namespace

TEST_F(GoalTest, OnlyTheFirstBallCompletesTheLevelAndOnlyOnce) {
    start();
    Project::Core::Goal& goal = makeGoal();
    M.Game->LevelStarted();
    // Drops whatever was recorded during the setup, so the later comparisons see only what the
    // falling bodies cause.
    Events.Clear();

    drop(Project::Core::eLayers::Dynamics, {0, 2, 0});
    // From y 2 the body falls 0.8 before its 0.2 radius touches the top of the trigger at y 1; a
    // second leaves time for that.
    RunFor(1.0);
    EXPECT_TRUE(Events.Names().empty()) << "an obstacle falling in is not a ball";
    EXPECT_TRUE(goal.m_Trigger->Enabled());

    // The centres are 1 apart and the radii add up to 0.4, so the balls fall side by side without
    // touching.
    drop(Project::Core::eLayers::Ball, {-0.5f, 2, 0});  // two balls entering in the same step
    drop(Project::Core::eLayers::Ball, {0.5f, 2, 0});
    RunFor(1.0);
    EXPECT_EQ(Events.Names(), Names{"OnLevelCompleted"});
    EXPECT_EQ(M.Storage->GameWonSessionAttempts(), 1);
    EXPECT_FALSE(goal.m_Trigger->Enabled());
    EXPECT_TRUE(goal.m_Confetti->IsAlive());

    drop(Project::Core::eLayers::Ball, {0, 2, 0});
    RunFor(1.0);
    EXPECT_EQ(Events.Names(), Names{"OnLevelCompleted"}) << "a later ball does nothing";
    EXPECT_EQ(M.Storage->CurrentLevel(), 3) << "the level rose once";
}

TEST_F(GoalTest, BonusBasketCatchesAndParksTheBallsInsideItsBoxUntilDone) {
    start();
    engine::GameObject& go = GetScene().CreateGameObject("BonusBasket");
    go.SetActive(false);
    engine::GameObject& basket = GetScene().CreateGameObject("Basket", &go.GetTransform());
    basket.AddComponent<engine::MeshRenderer>();
    basket.GetTransform().SetPosition({4, 0, 0});
    auto& bonus = go.AddComponent<BonusGoal>();
    bonus.m_BoxDetection = {2, 2, 2};
    go.SetActive(true);
    ASSERT_EQ(bonus.m_Basket, basket.GetComponent<engine::MeshRenderer>()) << "the first mesh beneath";

    auto& floor = GetScene().CreateGameObject("Floor").AddComponent<engine::BoxCollider>();
    // One unit thick and centred at y -0.5, so its top lies at y 0.
    floor.SetSize({20, 1, 20});
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    drop(Project::Core::eLayers::Ball, {3.5f, 0.5f, 0});
    drop(Project::Core::eLayers::Ball, {4.5f, 0.5f, 0});
    // This one lies within the box, so only its layer can keep it from being counted.
    drop(Project::Core::eLayers::Dynamics, {4, 0.5f, 0.6f});
    drop(Project::Core::eLayers::Ball, {7, 0.5f, 0});  // outside the box
    RunFor(0.5);
    EXPECT_EQ(bonus.Count, 2) << "balls only, inside the box only";
    EXPECT_EQ(bonus.Coins(), 2 * bonus.CoinsPerBall);

    std::vector<engine::Rigidbody*> caught;
    // drop() never makes a body kinematic, so among the dropped bodies this flag marks the caught
    // ones.
    for (engine::Rigidbody* body : GetScene().FindObjectsOfType<engine::Rigidbody>())
        if (body->IsKinematic()) caught.push_back(body);
    ASSERT_EQ(caught.size(), 2u) << "a caught ball is held kinematic";
    // Gives the caught balls time to reach their spots, and a repeated count time to show.
    RunFor(2);
    for (const engine::Rigidbody* ball : caught) {
        const engine::Vector3 offset = glm::abs(ball->GetTransform().Position() - engine::Vector3{4, 0, 0});
        EXPECT_LT(std::max(offset.x, offset.z), 1) << "parked inside the box";
        EXPECT_NEAR(ball->GetTransform().Position().y, 0.2f, 1e-3f) << "resting on the basket, by its radius";
    }
    // 0.4 is twice the ball radius, so a greater distance means that the parked balls do not
    // overlap.
    EXPECT_GT(glm::length(caught[0]->GetTransform().Position() - caught[1]->GetTransform().Position()), 0.4f)
        << "each on a spot of its own";
    EXPECT_EQ(bonus.Count, 2) << "a parked ball counts once";

    // Raised directly, as this scene has no goal to score in.
    M.Game->RaiseOnLevelCompleted();
    EXPECT_TRUE(bonus.IsDone) << "the win ends the catch";
    drop(Project::Core::eLayers::Ball, {4, 0.5f, -0.6f});
    RunFor(0.5);
    EXPECT_EQ(bonus.Count, 2) << "no catching once done";
}

TEST_F(GoalTest, AFullBonusBasketCatchesNoMore) {
    start();
    engine::GameObject& go = GetScene().CreateGameObject("BonusBasket");
    go.SetActive(false);
    GetScene().CreateGameObject("Basket", &go.GetTransform()).AddComponent<engine::MeshRenderer>();
    auto& bonus = go.AddComponent<BonusGoal>();
    bonus.m_BoxDetection = {4, 2, 4};
    go.SetActive(true);
    // The loop includes k_Capacity and so drops one ball too many. They start at x -1.5 and sit
    // 0.5 apart, more than their 0.4 diameter, so they do not push each other.
    for (int i = 0; i <= BonusGoal::k_Capacity; ++i) drop(Project::Core::eLayers::Ball, {0.5f * (i - 3), 0.5f, 1.5f});
    RunFor(0.5);
    EXPECT_EQ(bonus.Count, BonusGoal::k_Capacity);
    // No win was raised in this test, so being full is enough to end the catch.
    EXPECT_TRUE(bonus.IsDone);
}

TEST_F(GoalTest, TaggedPropIsUntaggedOnceItComesToRest) {
    start();
    engine::GameObject& go = GetScene().CreateGameObject("Prop");
    go.SetActive(false);
    engine::GameObject& part = GetScene().CreateGameObject("Part", &go.GetTransform());
    go.AddComponent<engine::SphereCollider>();
    // Without gravity the prop keeps the velocity set below, and no floor is needed to bring it to
    // rest.
    go.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    auto& prop = go.AddComponent<DynamicProps>();
    go.SetActive(true);
    ASSERT_TRUE(prop.Rigidbody);

    // Set before tagging, so the prop is already moving when its speed is first looked at.
    prop.Rigidbody->SetVelocity({1, 0, 0});
    prop.TagThis();
    RunFor(0.2);
    EXPECT_EQ(go.Tag(), "Player");
    EXPECT_EQ(part.Tag(), "Player") << "active descendants too";
    // Slow but not zero: a speed of 0.05 must already count as rest, while 1 did not.
    prop.Rigidbody->SetVelocity({0.05f, 0, 0});
    Step();
    Step();
    EXPECT_EQ(go.Tag(), "Untagged");
    EXPECT_EQ(part.Tag(), "Untagged");
}
