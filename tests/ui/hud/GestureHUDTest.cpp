// The gesture HUD's drag hint: a hand over the selected obstacle (before any selection the level's
// first draggable object not yet in place), sliding along its drag axis, on levels above
// GamePlay.ShowNotGreaterThanLevel; it follows the selection and goes once its obstacle moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "ui/hud/HudRig.h"
#include "platform/assets/Template.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace {

using Project::Core::DynamicObjects;
using Project::Core::LevelController;

// Measured in canvas units, so the tests multiply it by Scale() before comparing it with pixel
// positions.
constexpr float k_Travel = Project::UI::GestureHUD::k_HintTravel;

/// A level root with four obstacles: "Turner" turns on vertical drags, "Swivel" on horizontal ones,
/// "Slider" slides on horizontal ones, and no drag moves "Still".
const char* const k_Level = R"({
  "name": "HintLevel",
  "components": [{"type": "LevelController"}],
  "children": [
    {"name": "Turner", "transform": {"position": [2, 1, 0]},
     "components": [{"type": "DynamicObjects", "m_Vertical": {"EulerAngles": [0, 0, 90]}}]},
    {"name": "Swivel", "transform": {"position": [-1, -2, 0]},
     "components": [{"type": "DynamicObjects", "m_Horizontal": {"EulerAngles": [0, 45, 0]}}]},
    {"name": "Slider", "transform": {"position": [-2, 2, 0]},
     "components": [{"type": "DynamicObjects", "m_Horizontal": {"Position": [1, 0, 0]}}]},
    {"name": "Still", "transform": {"position": [0, 0, 0]},
     "components": [{"type": "DynamicObjects"}]}
  ]
})";

// Each test calls LoadHintLevel first: Obstacle() and the hint's choice of target both go through
// the level controller that it installs. Positions are compared in screen pixels, the obstacles
// projected through m_Camera and the hand read from the laid-out canvas.
class GestureHUDTest : public test::HudRig {
protected:
    // With the limit at 3, level 4 is the first to show a hint. The camera stands at z = -10 while
    // the obstacles lie at z = 0, so all four have a screen position to compare the hand with.
    GestureHUDTest() {
        Config().GamePlay.ShowNotGreaterThanLevel = 3;
        engine::GameObject& cam = GetScene().CreateGameObject("Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -10});
        m_Camera = &cam.AddComponent<engine::Camera>();
    }

    /// Loads `level` and puts the hint level in place, with `objects` (by name) as its draggable
    /// objects and a player controller of its own that selects nothing yet.
    void LoadHintLevel(int level, const std::vector<std::string>& objects) {
        // Comes first because the load sets up the game's own level; the controllers assigned
        // below then replace what it left. In the reverse order the reset would run with the hint
        // level already in place.
        LoadLevel(level);
        auto parsed = engine::ParseTemplate(engine::Json::parse(k_Level), "hint-level", engine::AssetStore::Current());
        engine::GameObject& root = engine::Instantiate(GetScene(), *parsed);
        auto* controller = root.GetComponent<LevelController>();
        // The order of `objects` is kept, and tests depend on it: before a selection the hint
        // considers the first entry not yet in place. A name must match a child of the root, since
        // the result of Find is dereferenced unchecked.
        for (const std::string& name : objects)
            controller->DynamicObjects.push_back(root.GetTransform().Find(name)->GetGameObject().GetComponent<DynamicObjects>());
        Game().LevelController = controller;
        Game().PlayerController = &root.AddComponent<Project::Core::PlayerController>();
    }
    // Looks under the current controller and not through the whole scene, because each
    // LoadHintLevel call instantiates another root with the same four names.
    DynamicObjects& Obstacle(const std::string& name) {
        return *Game().LevelController->GetTransform().Find(name)->GetGameObject().GetComponent<DynamicObjects>();
    }
    engine::RectTransform& Hint() { return *Gesture().GestureRoot(); }
    bool HintShown() { return Hint().GetGameObject().ActiveSelf(); }
    /// Where the hand's point is on screen, after a layout.
    engine::Vector2 HintOnScreen() {
        // The hand's world position follows from its anchors and the canvas size, so a layout has
        // to run before it is read.
        Host()->Canvas().Layout();
        return engine::Vector2(Hint().Position());
    }
    engine::Vector2 OnScreen(const DynamicObjects& o) {
        return engine::Vector2(m_Camera->WorldToScreenPoint(o.GetTransform().Position()));
    }
    /// Canvas units in screen pixels.
    float Scale() { return Hint().LossyScale().x; }

    engine::Camera* m_Camera = nullptr;
};

TEST_F(GestureHUDTest, TheHintShowsOnlyAboveTheGuidedLevels) {
    // Level 3 equals the limit and must stay without a hint, while 4 is the first above it.
    // Running 7 straight after 4 also proves that a load hides a hint that was showing.
    for (int level : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        LoadHintLevel(level, {"Turner"});
        EXPECT_FALSE(HintShown()) << "a load hides it";
        Game().LevelStarted();
        EXPECT_EQ(HintShown(), level > 3);
    }
}

TEST_F(GestureHUDTest, TheHandSlidesAlongTheDragAxisOverTheObject) {
    struct Case {
        const char* Object;
        // Unit direction of the drag that moves the object, not of the movement itself: Turner
        // rotates, but on vertical drags, so its hand slides along {0, 1}.
        engine::Vector2 Axis;
    };
    for (const Case& c : {Case{"Turner", {0, 1}}, Case{"Swivel", {1, 0}}, Case{"Slider", {1, 0}}}) {
        SCOPED_TRACE(c.Object);
        LoadHintLevel(4, {c.Object});
        Game().LevelStarted();
        ASSERT_TRUE(HintShown());
        EXPECT_EQ(Gesture().TargetObject(), &Obstacle(c.Object));
        // Taken once for all three checks, as nothing moves the obstacle during the slide.
        const engine::Vector2 target = OnScreen(Obstacle(c.Object));
        const engine::Vector2 travel = c.Axis * k_Travel * Scale();
        // No frame has run since LevelStarted, so the hand must sit at its starting point to
        // within half a pixel. The later checks allow 2 pixels because a frame need not land
        // exactly on the turning point.
        EXPECT_LT(glm::distance(HintOnScreen(), target - travel), 0.5f) << "it starts on one side";
        RunFor(1.0);
        EXPECT_LT(glm::distance(HintOnScreen(), target + travel), 2.0f) << "one pass takes it to the other";
        RunFor(1.0);
        EXPECT_LT(glm::distance(HintOnScreen(), target - travel), 2.0f) << "and back";
    }
}

TEST_F(GestureHUDTest, NoHintForObjectsInPlaceOrThatCannotBeDragged) {
    LoadHintLevel(5, {"Turner"});
    // Set between the load and the start, because LevelStarted is where the hint picks its object.
    Obstacle("Turner").InPlaced = true;
    Game().LevelStarted();
    EXPECT_FALSE(HintShown()) << "every object is in place";

    // Still is first and not in place, so it is the candidate; the hint does not skip ahead to
    // Turner, although a drag would move that one.
    LoadHintLevel(5, {"Still", "Turner"});
    Game().LevelStarted();
    EXPECT_FALSE(HintShown()) << "no drag moves the first object";
}

TEST_F(GestureHUDTest, TheHintPointsAtTheFirstObjectNotInPlaceAndGoesOnceItMoves) {
    LoadHintLevel(6, {"Turner", "Swivel"});
    Obstacle("Turner").InPlaced = true;
    Game().LevelStarted();
    EXPECT_EQ(Gesture().TargetObject(), &Obstacle("Swivel"));
    RunFor(0.5);
    EXPECT_TRUE(HintShown());
    Obstacle("Swivel").IsMoved = true;
    // The flag is a plain field that notifies nobody, so the HUD needs a frame to notice the
    // change.
    Step();
    EXPECT_FALSE(HintShown());
}

TEST_F(GestureHUDTest, TheHintFollowsTheSelectionUntilItsObstacleMoves) {
    LoadHintLevel(6, {"Turner", "Slider", "Swivel"});
    Game().LevelStarted();
    ASSERT_EQ(Gesture().TargetObject(), &Obstacle("Turner")) << "nothing is selected yet";
    Project::Core::PlayerController& player = *Game().PlayerController;
    struct Case {
        const char* Object;
        engine::Vector2 Axis;
    };
    for (const Case& c : {Case{"Slider", {1, 0}}, Case{"Turner", {0, 1}}, Case{"Swivel", {1, 0}}}) {
        SCOPED_TRACE(c.Object);
        // Lets the running slide get well away from its start, so the check for a fresh slide
        // below fails if the hand merely changes object and keeps its old progress.
        RunFor(0.3);
        player.SelectedObject(&Obstacle(c.Object));
        Step();
        EXPECT_EQ(Gesture().TargetObject(), &Obstacle(c.Object));
        ASSERT_TRUE(HintShown());
        // A frame of the slide has run since the hand moved over: allow a tenth of its way.
        const engine::Vector2 travel = c.Axis * k_Travel * Scale();
        // The axes have length 1, so this is a tenth of k_Travel in pixels, and the tolerance
        // grows with the canvas scale.
        const float near = glm::length(travel) * 0.1f;
        EXPECT_LT(glm::distance(HintOnScreen(), OnScreen(Obstacle(c.Object)) - travel), near) << "a fresh slide";
        RunFor(1.0);
        EXPECT_LT(glm::distance(HintOnScreen(), OnScreen(Obstacle(c.Object)) + travel), near) << "along its axis";
    }
    // Swivel was the last selection in the loop, so it is the obstacle the hint is showing now.
    Obstacle("Swivel").IsMoved = true;
    Step();
    EXPECT_FALSE(HintShown());
    // Slider has not been moved itself, so a hint that only checked the selected obstacle would
    // come back here.
    player.SelectedObject(&Obstacle("Slider"));
    RunFor(0.5);
    EXPECT_FALSE(HintShown()) << "once the player has moved what it showed, the hint is done for the level";
}

TEST_F(GestureHUDTest, AWonOrLostLevelShowsNoHint) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // The second pass starts from a level that was won; the reload clears that, so the hint
        // can show again before the loss.
        LoadHintLevel(6, {"Turner"});
        Game().LevelStarted();
        ASSERT_TRUE(HintShown());
        if (won)
            Game().LevelCompleted();
        else
            Game().GameOver(true);
        RunFor(0.5);
        EXPECT_FALSE(HintShown());
    }
}

TEST_F(GestureHUDTest, ScreenPointsMapToTheAnchoredPositionOverThem) {
    const engine::Vector2 point{300, 1400};
    for (const engine::Vector2 anchor : {engine::Vector2{0.5f, 0.5f}, engine::Vector2{0, 0}, engine::Vector2{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "anchors at (" << anchor.x << ", " << anchor.y << ")");
        // No level has been started, so the hint is switched on by hand to take part in the
        // layout.
        Hint().GetGameObject().SetActive(true);
        // Must precede the conversion: an anchored position is an offset from the anchors, so the
        // same screen point gives a different result for each of the three anchor settings.
        // Placing the hint at that result and reading its pixels back closes the round trip.
        Hint().SetAnchors(anchor, anchor);
        Hint().SetAnchoredPosition(Gesture().ScreenPointToAnchoredPosition(point));
        EXPECT_LT(glm::distance(HintOnScreen(), point), 0.5f);
    }
}

}  // namespace
