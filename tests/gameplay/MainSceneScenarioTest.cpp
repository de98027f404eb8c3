// The real main scene played headless as a player plays it, with scripted taps and drags: the
// tutorial won by turning its plank onto the target; then levels 1 to 3 through the welcome
// screen, the win screen's next button and its coins, a restart from the in-game HUD, the settings
// switches, and a relaunch on the same data folder; a tap throwing a ball in the two tap-driven
// modes; a slider dragged far, stopping at the end of its range; the bonus level's basket keeping
// the balls aimed at it and the win screen paying for them; and the autoplayer winning the first
// levels.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/GameConfig.h"
#include "AutoPlayer.h"
#include "gameplay/BallShooter.h"
#include "gameplay/BonusGoal.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/Goal.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "input/HUDManager.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UI.h"
#include "state/StorageKeys.h"
#include "state/StorageManager.h"
#include "support/LogChecks.h"
#include "support/MainSceneFixture.h"
#include "ui/hud/GestureHUD.h"
#include "ui/screens/MenuManager.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;
using Project::Core::DynamicObjects;

namespace {

class MainSceneScenarioTest : public test::MainSceneFixture {
protected:
    GameManager& game() { return *GameManager::Instance(); }
    StorageManager& storage() { return *StorageManager::Instance(); }
    Project::Core::LevelController& level() { return *game().LevelController; }
    /// The next launch replays this ordinary level, as the level the player has reached.
    void replayOrdinaryLevel(int levelNumber, std::string_view levelTemplate) {
        Prefs().SetInt(StorageKeys::HighScoreLevel, levelNumber);
        const auto& ordinary = Project::Core::GameConfig::Instance()->Levels.LevelPrefabs;
        for (std::size_t i = 0; i < ordinary.size(); ++i)
            if (ordinary[i].Path == levelTemplate) Prefs().SetInt(StorageKeys::LastLevelPrefabIndex, static_cast<int>(i));
    }

    std::string label(std::string_view path) { return Object(path).GetComponent<engine::UIText>()->GetText(); }
    static std::string balanceText(int coins) { return "<sprite name=\"coin_icon\"> " + std::to_string(coins); }
    engine::Vector2 centreOf(std::string_view uiPath) { return app::ScreenCentre(Object(uiPath)); }
    engine::Vector2 screenPointOf(const engine::Transform& world) { return app::ScreenPoint(GetScene(), world.Position()); }
    /// Pixels of a finger step: 8 on a 1080-pixel-wide screen.
    float fingerStep() { return 8 * Touches().ScreenSize().x / 1080; }

    /// The welcome screen's start button covers the screen: a tap anywhere starts the level.
    void tapToStart() {
        ASSERT_TRUE(Object("Screens/Welcome").ActiveSelf()) << "the welcome screen is up";
        TapAt(centreOf("Screens/Welcome/TapToStart"));
        EXPECT_EQ(game().GameState, eGameState::Playing) << "the tap started the level";
        EXPECT_TRUE(RunUntil([&] { return !Object("Screens/Welcome").ActiveSelf(); }, 1))
            << "the welcome screen fades out and goes";
    }

    /// The start prompt and the settings gear are drawn in full.
    void expectWelcomeDrawn() {
        EXPECT_TRUE(Object("Screens/Welcome").ActiveSelf()) << "the welcome screen is up";
        EXPECT_FLOAT_EQ(Object("Screens/Welcome/Root/StartPrompt/Label").GetComponent<engine::UIText>()->Alpha(), 1);
        engine::GameObject& gear = Object("Screens/Welcome/Root/Settings/SettingsButton");
        EXPECT_TRUE(gear.ActiveInHierarchy());
        EXPECT_FLOAT_EQ(gear.GetComponent<engine::UIImage>()->Alpha(), 1);
    }

    /// Presses the obstacle (which selects it) and drags along the screen axis it answers to until
    /// it snaps onto its target (guided levels) or sits on it by eye (later levels), turning back
    /// whenever a step took it further away.
    bool dragOntoTarget(DynamicObjects& obstacle) {
        app::TargetDrag drag(obstacle, screenPointOf(obstacle.GetTransform()), fingerStep());
        Touches().Down(drag.Finger());
        Step();
        EXPECT_EQ(game().PlayerController->SelectedDynamicObject, &obstacle) << "a press selects what it lands on";
        const bool placed = RunUntil(
            [&] {
                if (drag.Arrived()) return true;
                Touches().Move(drag.Next());
                return false;
            },
            4.0);
        Touches().Up();
        Step();
        return placed;
    }
    /// Every obstacle of the level dragged onto its target, in order.
    void solveLevel() {
        for (const engine::Ref<DynamicObjects>& obstacle : level().DynamicObjects) {
            if (obstacle->InPlaced) continue;
            ASSERT_TRUE(dragOntoTarget(*obstacle)) << obstacle->Name() << " never reached its target";
        }
    }
    bool winScreenOpen() { return MenuManagerV1::MenuManagerBase::Instance()->IsScreenOpened("Screen_Win"); }
    /// A launched ball reaches the basket, and the win screen opens a real second later.
    void scoreAndWin() {
        ASSERT_TRUE(RunUntil([&] { return game().GameState == eGameState::Finished; }, 10.0)) << "no ball scored";
        RunFor(0.3);
        Shot("level" + std::to_string(storage().CurrentLevel()) + "-praise");  // raised with the win screen
        ASSERT_TRUE(RunUntil([&] { return winScreenOpen(); }, 1.5)) << "the win screen opens";
    }
    /// The win screen's next button, `after` seconds into the screen, pays the base reward; the next
    /// level loads after the coins flew.
    void tapNext(double after = 0.8) {
        const std::string shot = "level" + std::to_string(storage().CurrentLevel() - 1);
        RunFor(after);
        Shot(shot + "-win");
        TapAt(centreOf("Screens/Win/Root/Next"));
        RunFor(0.5);
        Shot(shot + "-coins");
        EXPECT_TRUE(RunUntil(
            [&] {
                leaveGiftWindow();
                return !winScreenOpen() && game().GameState == eGameState::Idle;
            },
            7))
            << "the coins fly, the screen closes and the next level loads";
        Step();
    }
    /// The gift window after a gift level, left through "LOSE IT" once that shows (its own scenario tests the rest).
    void leaveGiftWindow() {
        engine::GameObject& lose = Object("RewardWindow/Canvas/Root/Lose/Button");
        if (lose.ActiveInHierarchy() && lose.GetComponent<engine::Button>()->Interactable()) TapAt(centreOf("RewardWindow/Canvas/Root/Lose/Button"));
    }
    /// One of the configured praise texts, in capitals, is on a label of the scene.
    bool praiseShown() {
        for (const engine::UIText* text : GetScene().FindObjectsOfType<engine::UIText>())
            for (std::string praise : Project::Core::GameConfig::Instance()->HUD.FlatteringMessages) {
                for (char& c : praise) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (text->GetText() == praise) return true;
            }
        return false;
    }
    void expectNoUnexpectedErrors() { EXPECT_EQ(test::UnexpectedErrors(Logs), std::vector<std::string>{}); }
};

}  // namespace

TEST_F(MainSceneScenarioTest, TutorialIsWonByTurningThePlankOntoItsTarget) {
    StartMainScene();
    Step();
    ASSERT_TRUE(game().LevelController) << "the first frame loads the first level";
    EXPECT_EQ(level().Name(), "Level_Tutorial");
    ASSERT_EQ(level().DynamicObjects.size(), 1u);
    DynamicObjects& plank = *level().DynamicObjects.front();
    ASSERT_TRUE(plank.Reference);
    const engine::Quaternion target = plank.Reference->GetTransform().Rotation();
    EXPECT_GT(engine::Math::Angle(plank.GetTransform().Rotation(), target), 30) << "the start pose is off target";

    const Project::Core::GameConfig& config = *Project::Core::GameConfig::Instance();
    EXPECT_FLOAT_EQ(engine::RenderSettings::Active().FogDensity, config.GamePlay.FogRateAtStartGame);
    tapToStart();
    ASSERT_EQ(game().PlayerController->SelectedDynamicObject, &plank) << "the plank selects itself at the start";
    RunFor(0.2);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Active().FogDensity, config.GamePlay.FogRateAtGamePlay) << "play clears the air";

    ASSERT_TRUE(dragOntoTarget(plank)) << "the plank never reached its target pose";
    EXPECT_LT(engine::Math::Angle(plank.GetTransform().Rotation(), target), 0.01f) << "snapped exactly";
    EXPECT_EQ(game().PlayerController->SelectedDynamicObject, nullptr) << "a snapped plank lets go";

    // The launcher keeps firing; a deflected ball reaches the basket.
    const Project::Core::Goal* goal = level().GetGameObject().GetComponentInChildren<Project::Core::Goal>();
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(RunUntil([&] { return game().GameState == eGameState::Finished; }, 10.0)) << "no ball scored";
    EXPECT_FALSE(goal->m_Trigger->Enabled());
    EXPECT_FALSE(level().BallShooter->IsShooting()) << "completion stops the constant shooting";
    Step();
    EXPECT_TRUE(praiseShown()) << "a praise text pops up";

    // One real second later: the win screen, and the level reached is stored.
    RunFor(0.9);
    EXPECT_FALSE(winScreenOpen());
    EXPECT_EQ(storage().CurrentLevel(), 1);
    RunFor(0.2);
    EXPECT_TRUE(winScreenOpen());
    EXPECT_EQ(storage().CurrentLevel(), 2);
    EXPECT_EQ(Prefs().GetInt(StorageKeys::HighScoreLevel), 2);
    expectNoUnexpectedErrors();
}

TEST_F(MainSceneScenarioTest, LevelsOneToThreeThenARestartAndARelaunchIntoTheBonusLevel) {
    StartMainScene();
    Step();
    RunFor(1.5);  // the splash fades off before the first welcome screen is seen
    const int perLevel = Project::Core::GameConfig::Instance()->GamePlay.BonusRewardPerLevel;
    EXPECT_EQ(label("PregameHUD/WorldMap/CurrentBadge/Number"), "1");

    for (int played = 1; played <= 3; ++played) {
        SCOPED_TRACE("level " + std::to_string(played));
        const std::string shot = "level" + std::to_string(played);
        EXPECT_EQ(storage().CurrentLevel(), played);
        EXPECT_EQ(label("PregameHUD/WorldMap/CurrentBadge/Number"), std::to_string(played)) << "the map shows the level";
        EXPECT_EQ(label("PregameHUD/WorldMap/NextBadge/Number"), std::to_string(played + 1));
        RunFor(0.5);  // the screens fade in
        Shot(shot + "-welcome");
        tapToStart();
        solveLevel();
        Shot(shot + "-play");
        scoreAndWin();
        EXPECT_FALSE(Object("Screens/Win/Root/Reward/Bonus").ActiveSelf()) << "no bonus basket, no bonus line";
        const int before = storage().CoinStash();
        tapNext(played < 3 ? 0.8 : 3.6);  // before and after its prompt faded in
        EXPECT_EQ(storage().CoinStash(), before + perLevel) << "next pays the base reward";
        EXPECT_EQ(label("PregameHUD/CoinStash/CoinCount"), balanceText(storage().CoinStash()))
            << "the balance label caught up";
    }
    EXPECT_EQ(storage().CurrentLevel(), 4);
    EXPECT_EQ(storage().CoinStash(), 3 * perLevel);

    // A restart from the in-game HUD: one failed attempt, the same level template again.
    tapToStart();
    const std::string playing = level().Name();
    const int attempts = storage().CurrentLevelAttempts();
    TapAt(centreOf("IngameHUD/Restart/Button"));
    ASSERT_TRUE(RunUntil([&] { return game().GameState == eGameState::Idle; }, 2)) << "the level reloads";
    Step();
    EXPECT_EQ(storage().CurrentLevel(), 4);
    EXPECT_EQ(storage().CurrentLevelAttempts(), attempts + 1) << "the restart counts a failed attempt";
    EXPECT_EQ(level().Name(), playing) << "a restart replays the same template";
    EXPECT_TRUE(Object("Screens/Welcome").ActiveSelf()) << "the welcome screen is back";

    // The settings gear slides out the two switches; both go off.
    RunFor(0.5);
    TapAt(centreOf("Screens/Welcome/Root/Settings/SettingsButton"));
    RunFor(0.6);
    Shot("settings");
    TapAt(centreOf("Screens/Welcome/Root/Settings/Vibration/Button"));
    RunFor(0.3);
    TapAt(centreOf("Screens/Welcome/Root/Settings/Sound/Button"));
    RunFor(0.3);
    EXPECT_FALSE(storage().IsVibrationOn());
    EXPECT_TRUE(storage().IsSFXMuted());
    expectNoUnexpectedErrors();

    // A new launch on the same data folder resumes the level with its template and the balance.
    Relaunch();
    StartMainScene();
    Step();
    EXPECT_EQ(storage().CurrentLevel(), 4);
    EXPECT_EQ(level().Name(), playing);
    EXPECT_EQ(storage().CoinStash(), 3 * perLevel);
    EXPECT_EQ(label("PregameHUD/CoinStash/CoinCount"), balanceText(3 * perLevel));
    EXPECT_EQ(label("PregameHUD/WorldMap/CurrentBadge/Number"), "4");
    EXPECT_FALSE(storage().IsVibrationOn()) << "the switches are kept";
    EXPECT_TRUE(storage().IsSFXMuted());

    // Level 4 won again; level 5 is the bonus level, announced by the in-game HUD's banner.
    tapToStart();
    solveLevel();
    scoreAndWin();
    tapNext();
    EXPECT_EQ(storage().CurrentLevel(), 5);
    EXPECT_FALSE(Object("IngameHUD/BonusBanner").ActiveInHierarchy());
    RunFor(0.5);
    Shot("level5-map");
    tapToStart();
    EXPECT_TRUE(Object("IngameHUD/BonusBanner").ActiveInHierarchy()) << "the bonus level says so";
    RunFor(0.5);
    Shot("level5-bonus");
    expectNoUnexpectedErrors();
}

TEST_F(MainSceneScenarioTest, ALevelResetDuringPlayBringsTheWelcomeScreenBack) {
    StartMainScene();
    Step();
    tapToStart();
    const std::string playing = level().Name();
    RunFor(0.5);
    PressKey(engine::KeyCode::R, /*shifted*/ true);
    EXPECT_EQ(game().GameState, eGameState::Idle);
    EXPECT_EQ(level().Name(), playing) << "the same level again";
    RunFor(0.5);  // the screens fade in
    expectWelcomeDrawn();
    Shot("level-reset-welcome");
    tapToStart();
    expectNoUnexpectedErrors();
}

TEST_F(MainSceneScenarioTest, TheWinKeyOnTheWelcomeScreenPlaysOutTheLevelAsPlayWould) {
    StartMainScene();
    Step();
    RunFor(0.5);
    PressKey(engine::KeyCode::Alpha1);
    EXPECT_EQ(game().GameState, eGameState::Finished);
    ASSERT_TRUE(RunUntil([&] { return winScreenOpen(); }, 1.5)) << "the win screen opens";
    EXPECT_FALSE(Object("Screens/Welcome").ActiveSelf()) << "the start prompt and gear went as on a start tap";
    RunFor(0.8);
    Shot("key-win");

    PressKey(engine::KeyCode::Alpha1);
    PressKey(engine::KeyCode::Alpha2);
    RunFor(1.5);
    EXPECT_EQ(game().GameState, eGameState::Finished) << "a won level takes no second verdict";
    EXPECT_EQ(storage().CurrentLevel(), 2) << "the level rose once";
    EXPECT_EQ(storage().GameWonSessionAttempts(), 1);
    tapNext();
    EXPECT_EQ(game().CurrentLevel, 2) << "next goes on to the level after";
    RunFor(0.5);
    expectWelcomeDrawn();
    expectNoUnexpectedErrors();
}

TEST_F(MainSceneScenarioTest, TheDragHintShowsTheGestureOfTheSelectedObstacle) {
    // Level 4, past the guided levels, on the template with a plank that turns and a gate that slides.
    replayOrdinaryLevel(4, "templates/levels/Level_01.json");
    StartMainScene();
    Step();
    ASSERT_EQ(level().Name(), "Level_01");
    DynamicObjects& plank = *level().DynamicObjects.at(0);
    DynamicObjects& gate = *level().DynamicObjects.at(1);
    ASSERT_EQ(plank.Name(), "Plank");
    ASSERT_EQ(gate.Name(), "Gate");
    const Project::UI::GestureHUD& hint = *HUDManager::Instance()->GestureHUD;
    engine::RectTransform& hand = *hint.GestureRoot();
    // Where the hand is on screen, and which way it went over a fifth of a second.
    const auto handNow = [&] {
        Host()->Canvas().Layout();
        return engine::Vector2(hand.Position());
    };
    const auto expectHandSlidesOver = [&](const DynamicObjects& obstacle, engine::Vector2 axis) {
        EXPECT_EQ(hint.TargetObject(), &obstacle);
        ASSERT_TRUE(hand.GetGameObject().ActiveInHierarchy()) << "the hint is up";
        const engine::Vector2 from = handNow();
        RunFor(0.2);
        const engine::Vector2 way = handNow() - from;
        const engine::Vector2 across{axis.y, axis.x};
        EXPECT_GT(std::abs(glm::dot(way, axis)), 10) << "it slides along the axis the obstacle answers to";
        EXPECT_LT(std::abs(glm::dot(way, across)), 0.5f);
        EXPECT_LT(std::abs(glm::dot(handNow() - screenPointOf(obstacle.GetTransform()), across)), 1)
            << "on a track through the obstacle";
    };

    tapToStart();
    ASSERT_EQ(game().PlayerController->SelectedDynamicObject, &gate) << "the gate selects itself last";
    expectHandSlidesOver(gate, {0, 1});
    RunFor(0.3);
    Shot("hint-gate");

    // A press on the plank selects it; the hint goes over and swings sideways.
    Touches().Down(screenPointOf(plank.GetTransform()));
    Step();
    ASSERT_EQ(game().PlayerController->SelectedDynamicObject, &plank);
    Step();
    expectHandSlidesOver(plank, {1, 0});
    RunFor(0.3);
    Shot("hint-plank");

    // The plank dragged: the hint has done its work for this level.
    for (int i = 0; i < 10 && !plank.IsMoved; ++i) {
        Touches().Move(screenPointOf(plank.GetTransform()) + engine::Vector2{fingerStep() * (i + 1), 0});
        Step();
    }
    Touches().Up();
    Step();
    EXPECT_TRUE(plank.IsMoved);
    EXPECT_FALSE(hand.GetGameObject().ActiveInHierarchy());
    expectNoUnexpectedErrors();
}

TEST_F(MainSceneScenarioTest, ASliderDraggedTwiceAcrossTheScreenStopsAtTheEndOfItsRange) {
    replayOrdinaryLevel(4, "templates/levels/Level_01.json");  // past the guided levels: it does not snap on the way
    StartMainScene();
    Step();
    ASSERT_EQ(level().Name(), "Level_01");
    DynamicObjects* gate = nullptr;
    for (const engine::Ref<DynamicObjects>& obstacle : level().DynamicObjects)
        if (obstacle->Name() == "Gate") gate = obstacle.Get();
    ASSERT_NE(gate, nullptr);
    const float start = gate->GetTransform().Position().z;
    tapToStart();

    // Pressed, then two long upward strokes, 800 to 300 pixels from the top of a 960-pixel window.
    const engine::Vector2 screen = Touches().ScreenSize();
    const float x = screenPointOf(gate->GetTransform()).x;
    for (int stroke = 0; stroke < 2; ++stroke) {
        engine::Vector2 finger{x, screen.y * (960 - 800) / 960};
        Touches().Down(finger);
        Step();
        while (finger.y < screen.y * (960 - 300) / 960) {
            Touches().Move(finger += engine::Vector2{0, fingerStep() * 3});
            Step();
        }
        Touches().Up();
        Step();
    }
    Shot("level4-slider-at-its-end");
    const float most = gate->Vertical().Range.y;
    EXPECT_NEAR(gate->GetTransform().Position().z, start + most, 1e-3f) << "pushed to the far end of its range";
    const engine::Transform& wall = Object("WallFar").GetTransform();
    EXPECT_LT(gate->GetTransform().Position().z + 0.8f, wall.Position().z - 0.2f) << "its far face short of the wall";
}

TEST_F(MainSceneScenarioTest, TheBonusBasketKeepsTheBallsAimedAtItAndTheWinScreenPaysForEach) {
    Prefs().SetInt(StorageKeys::HighScoreLevel, 5);
    StartMainScene();
    Step();
    ASSERT_EQ(level().Name(), "Level_Bonus");
    const BonusGoal* basket = level().GetGameObject().GetComponentInChildren<BonusGoal>();
    ASSERT_NE(basket, nullptr);
    DynamicObjects& plank = *level().DynamicObjects.front();
    const engine::Vector2 anywhere{100, 500};  // the bonus level throws on a tap anywhere
    tapToStart();

    // The plank turned the mirror way of its target sends the balls right, into the bonus basket.
    engine::Vector2 finger = screenPointOf(plank.GetTransform());
    Touches().Down(finger);
    Step();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (engine::Math::WrapAngle(plank.GetTransform().EulerAngles().y) <= -45) return true;
            Touches().Move(finger += engine::Vector2{-fingerStep(), 0});
            return false;
        },
        4));
    Touches().Up();
    Step();
    constexpr int k_Aimed = 3;
    for (int shot = 0; shot < k_Aimed; ++shot) {
        TapAt(anywhere);
        RunFor(1.5);
    }
    RunFor(3);
    Shot("level5-bonus-basket");
    EXPECT_EQ(basket->Count, k_Aimed) << "every ball aimed at the basket was caught";
    const engine::Vector3 box = basket->m_BoxDetection * 0.5f;
    const engine::Vector3 centre = basket->m_Basket->GetTransform().Position();
    int inside = 0;
    for (const engine::Transform* child : level().GetTransform().Children()) {
        const engine::Vector3 offset = glm::abs(child->Position() - centre);
        inside += child->Name() == "Ball" && offset.x < box.x && offset.y < box.y && offset.z < box.z;
    }
    EXPECT_EQ(inside, k_Aimed) << "seconds later they are still in the basket";
    EXPECT_EQ(game().GameState, eGameState::Playing) << "the bonus basket is not the goal";

    // Then the plank onto its target, and balls until one reaches the goal.
    solveLevel();
    int shots = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (game().GameState == eGameState::Finished) return true;
            if (++shots % 60 == 0) TapAt(anywhere);
            return false;
        },
        10))
        << "no ball scored";
    ASSERT_TRUE(RunUntil([&] { return winScreenOpen(); }, 1.5));
    const int perLevel = Project::Core::GameConfig::Instance()->GamePlay.BonusRewardPerLevel;
    const int total = perLevel + k_Aimed * basket->CoinsPerBall;
    EXPECT_EQ(label("Screens/Win/Root/Reward/Bonus"),
              "BONUS: 3 BALLS x +" + std::to_string(basket->CoinsPerBall) + " <sprite name=\"coin_icon\">");
    EXPECT_EQ(label("Screens/Win/Root/Reward/Amount"), "+" + std::to_string(total) + " <sprite name=\"coin_icon\">")
        << "the reward shown holds the bonus";
    const int before = storage().CoinStash();
    TapAt(centreOf("RateUs/Canvas/Panel/Later"));  // the bonus level is reported as level 6, where the game asks for a rating
    tapNext();
    EXPECT_EQ(storage().CoinStash(), before + total) << "next pays the level's reward and the bonus";
    expectNoUnexpectedErrors();
}

struct ModeCase {
    const char* Name;
    Project::Core::InputType Mode;
    /// Where the player taps to throw: on the cannon, or anywhere.
    bool OnTheCannon;
};
inline void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.Name; }

class ThrowModeScenarioTest : public MainSceneScenarioTest, public testing::WithParamInterface<ModeCase> {
protected:
    int balls() {
        int count = 0;
        for (const engine::Transform* child : level().GetTransform().Children()) count += child->Name() == "Ball";
        return count;
    }
};

TEST_P(ThrowModeScenarioTest, ATapThrowsOneBall) {
    StartMainScene();
    Project::Core::GameConfig::Instance()->Input.Type = GetParam().Mode;
    Step();
    tapToStart();
    RunFor(2);
    ASSERT_EQ(balls(), 0) << "nothing is thrown without a tap";
    const engine::Transform& cannon = level().BallShooter->Canon->GetTransform();
    TapAt(GetParam().OnTheCannon ? screenPointOf(cannon) : engine::Vector2{100, 500});
    RunFor(0.5);
    EXPECT_EQ(balls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, ThrowModeScenarioTest,
                         testing::Values(ModeCase{"TapToThrow", Project::Core::InputType::TapToThrow, true},
                                         ModeCase{"ThrowOnRelease", Project::Core::InputType::ThrowOnRelease, false}),
                         [](const testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.Name); });

TEST_F(MainSceneScenarioTest, TheAutoPlayerWinsTheFirstSixLevelsTheBonusLevelIncluded) {
    StartMainScene();
    engine::GameObject& go = GetScene().CreateGameObject("AutoPlayer");
    auto& player = go.AddComponent<app::AutoPlayer>();
    player.Touches = &Touches();
    player.Levels = 6;
    player.Progress = nullptr;
    ASSERT_TRUE(RunUntil([&] { return player.Done(); }, 600)) << "it plays on";
    EXPECT_TRUE(player.Succeeded());
    EXPECT_EQ(storage().CurrentLevel(), 7);
    expectNoUnexpectedErrors();
}
