// The first level played on the real main scene, headless, as a player plays it: the tutorial loads,
// the level starts, a drag turns the plank onto its target pose, the launcher's balls are deflected
// into the basket, the level completes and the win screen is asked for one real second later.
#include <gtest/gtest.h>

#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/Goal.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "config/GameConfig.h"
#include "platform/math/Math.h"
#include "platform/ui/UIText.h"
#include "state/StorageKeys.h"
#include "state/StorageManager.h"
#include "support/MainSceneFixture.h"
#include "ui/screens/MenuManager.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;
using Project::Core::DynamicObjects;

namespace {

class MainSceneScenarioTest : public test::MainSceneFixture {
protected:
    GameManager& game() { return *GameManager::Instance(); }
    /// Frames of 1/60 s until `done` holds or `seconds` have passed; whether it held.
    template <class Condition>
    bool runUntil(Condition done, double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    /// One of the configured praise texts, in capitals, is on a label of the scene.
    bool praiseShown() {
        for (const engine::UIText* label : GetScene().FindObjectsOfType<engine::UIText>())
            for (std::string praise : Project::Core::GameConfig::Instance()->HUD.FlatteringMessages) {
                for (char& c : praise) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (label->GetText() == praise) return true;
            }
        return false;
    }
    /// Asked for: opened when the screen is in the scene, else refused with the menu manager's error line.
    bool winScreenAsked() {
        return MenuManagerV1::MenuManagerBase::Instance()->IsScreenOpened("Screen_Win") ||
               Logs.Contains(engine::LogLevel::Error, "Can't open Screen_Win Menu. Null Ref.");
    }
};

}  // namespace

TEST_F(MainSceneScenarioTest, TutorialIsWonByTurningThePlankOntoItsTarget) {
    StartMainScene();
    Step();
    ASSERT_TRUE(game().LevelController) << "the first frame loads the first level";
    Project::Core::LevelController& level = *game().LevelController;
    EXPECT_EQ(level.Name(), "Level_Tutorial");
    ASSERT_EQ(level.DynamicObjects.size(), 1u);
    DynamicObjects& plank = *level.DynamicObjects.front();
    ASSERT_TRUE(plank.Reference);
    const engine::Quaternion target = plank.Reference->GetTransform().Rotation();
    EXPECT_GT(engine::Math::Angle(plank.GetTransform().Rotation(), target), 30) << "the start pose is off target";

    game().LevelStarted();
    Step();
    ASSERT_EQ(game().PlayerController->SelectedDynamicObject, &plank) << "the plank selects itself at the start";

    // A finger drags right across the screen; the plank turns until it snaps onto its target.
    engine::Vector2 finger{300, 700};
    Touches().Down(finger);
    Step();
    const bool snapped = runUntil(
        [&] {
            if (plank.InPlaced) return true;
            finger.x += 8;
            Touches().Move(finger);
            return false;
        },
        3.0);
    Touches().Up();
    Step();
    ASSERT_TRUE(snapped) << "the plank never reached its target pose";
    EXPECT_LT(engine::Math::Angle(plank.GetTransform().Rotation(), target), 0.01f) << "snapped exactly";
    EXPECT_EQ(game().PlayerController->SelectedDynamicObject, nullptr) << "a snapped plank lets go";

    // The launcher keeps firing; a deflected ball reaches the basket.
    const Project::Core::Goal* goal = level.GetGameObject().GetComponentInChildren<Project::Core::Goal>();
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(runUntil([&] { return game().GameState == eGameState::Finished; }, 10.0)) << "no ball scored";
    EXPECT_FALSE(goal->m_Trigger->Enabled());
    int balls = 0;
    for (const engine::Transform* child : level.GetTransform().Children()) balls += child->Name() == "Ball";
    EXPECT_GE(balls, 2) << "balls fired before the plank was in place bounced back; a later one scored";
    EXPECT_FALSE(level.BallShooter->IsShooting()) << "completion stops the constant shooting";
    Step();
    EXPECT_TRUE(praiseShown()) << "a praise text pops up";

    // One real second later: the win screen, and the level reached is stored.
    StorageManager& storage = *StorageManager::Instance();
    RunFor(0.9);
    EXPECT_FALSE(winScreenAsked());
    EXPECT_EQ(storage.CurrentLevel(), 1);
    RunFor(0.2);
    EXPECT_TRUE(winScreenAsked());
    EXPECT_EQ(storage.CurrentLevel(), 2);
    EXPECT_EQ(Prefs().GetInt(StorageKeys::HighScoreLevel), 2);
}
