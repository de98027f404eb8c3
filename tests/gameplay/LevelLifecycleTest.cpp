// The level lifecycle of the game manager on real level and player templates (tests/fixtures/levels):
// which template each level gets, replays, teardown, the environment, the delayed screens and time.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/time/Time.h"
#include "state/StorageKeys.h"
#include "support/GameFixture.h"
#include "support/ManagerScene.h"
#include "support/Paths.h"
#include "ui/hud/RewardWindow.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;
using GameManagerV1::GameManagerBase;
using MenuManagerV1::MenuScreenBase;
using MenuManagerV1::MenuScreensRefs;
using Project::Core::GameConfig;
using Project::Core::LevelGeneration;
using Names = std::vector<std::string>;

namespace {

// Plays whole levels through the game manager and checks what it loads, stores, tears down and
// slows. The fixture's start writes the stored level, builds the managers with the two end screens
// and steps one frame, which loads the first level. Tests then send the events of a game, such as
// LevelStarted, LevelCompleted or RestartLevel, and identify the loaded templates by object name.
// Stored indices and settings that affect the first load must be in place before start, because it
// already picks a level and a player. Relaunch keeps the stored values, so tests that need a blank
// store clear it themselves.
class Screen_Win : public MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Win)
};
class Screen_Lose : public MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Lose)
};

// Gives each test the fixture templates and short accessors to the managers. The game, storage and
// menu accessors go through M, so they are usable only after start or another build, and after a
// Relaunch the managers must be built again first. The configuration is reached through its own
// instance and can be changed before that.
class LevelLifecycleTest : public test::GameFixture {
protected:
    LevelLifecycleTest() { UseAssets(test::FixturesRoot() / "levels"); }

    /// The managers and a canvas with the win and lose screens; the first frame loads the first level.
    void start(int highScoreLevel = 1) {
        // Written before the managers are built, so that they read it as the level to resume.
        Prefs().SetInt(StorageKeys::HighScoreLevel, highScoreLevel);
        M = test::ManagerScene::Build(GetScene(), [](test::ManagerScene& m) {
            engine::Scene& scene = m.Game->GetGameObject().GetScene();
            engine::GameObject& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<MenuScreensRefs>();
            engine::GameObject& win = scene.CreateGameObject("Win", &canvas.GetTransform());
            engine::GameObject& lose = scene.CreateGameObject("Lose", &canvas.GetTransform());
            win.SetActive(false);
            lose.SetActive(false);
            win.AddComponent<Screen_Win>();
            lose.AddComponent<Screen_Lose>();
        });
        // Nothing is loaded until this frame runs; level() and player() have no template to name
        // before it.
        Step();
    }

    GameConfig& config() { return *GameConfig::Instance(); }
    GameManager& game() { return *M.Game; }
    StorageManager& storage() { return *M.Storage; }
    // Loaded objects carry the name of their template, which makes the name enough to tell which
    // one was chosen.
    std::string level() { return game().LevelController ? game().LevelController->Name() : "none"; }
    std::string player() { return game().PlayerController ? game().PlayerController->Name() : "none"; }
    bool opened(const char* screen) { return M.Menus->IsScreenOpened(screen); }

    /// Plays the level to its end as a player does: start, goal, the win screen a second later, next.
    void winAndGoNext() {
        game().LevelStarted();
        game().LevelCompleted();
        // Just over the one-second delay: the win screen opens and the stored level is raised only
        // then, so going on earlier would load the same level again.
        RunFor(1.1);
        game().GoNext(false);
        // Objects torn down by the reset are still in the scene until a frame passes.
        Step();
    }
    /// The template of the current level, then of each of the next `count` levels.
    Names playLevels(int count) {
        // Returns count + 1 names, and the last level is loaded but not played: playLevels(10)
        // from level 1 covers levels 1 to 11.
        Names seen{level()};
        for (int i = 0; i < count; ++i) {
            winAndGoNext();
            seen.push_back(level());
        }
        return seen;
    }
    /// Scene roots with that name.
    int rootsNamed(std::string_view name) {
        int n = 0;
        for (engine::Transform* root : GetScene().Roots()) n += root->Name() == name;
        return n;
    }

    test::ManagerScene M;
};

}  // namespace

// ---- which template each level gets ----

TEST_F(LevelLifecycleTest, TutorialFirstThenOrdinaryTemplatesInSequenceAndTheBonusEveryFifthLevel) {
    // The stored index starts at 0, LevelA, and the tutorial leaves it there, so level 2 moves to
    // 1 and gives LevelB. Level 3 gives index 2, level 4 wraps to 0, and level 5 is a bonus that
    // changes nothing, so level 6 goes on with LevelB.
    start(1);
    EXPECT_EQ(playLevels(10), (Names{"Tutorial", "LevelB", "LevelC", "LevelA", "Bonus", "LevelB", "LevelC", "LevelA",
                                     "LevelB", "Bonus", "LevelC"}))
        << "the stored index moves on ordinary levels only and wraps to the first template";
    EXPECT_EQ(storage().LastLevelPrefabIndex(), 2);
}

TEST_F(LevelLifecycleTest, BonusLevelsTakeTheBonusTemplatesInTurn) {
    config().Levels.UseLevelTutorial = false;
    config().GamePlay.NLevelForBonus = 2;
    // LevelA becomes the second bonus template, so the LevelA at level 4 is a bonus and not a step
    // of the ordinary sequence. That is why level 5 follows LevelB with LevelC.
    config().Levels.BonusLevelPrefabs.push_back(config().Levels.LevelPrefabs[0]);
    start(1);
    EXPECT_EQ(playLevels(5), (Names{"LevelA", "Bonus", "LevelB", "LevelA", "LevelC", "Bonus"}))
        << "levels 2, 4 and 6 are the first, second and again the first bonus template";
    EXPECT_EQ(storage().LastLevelPrefabIndex(), 2) << "bonus levels leave the ordinary sequence where it was";
}

TEST_F(LevelLifecycleTest, TutorialAndBonusSwitchesAsATable) {
    struct Case {
        bool Tutorial;
        int BonusEvery;
        Names Expected;
    };
    // The first two rows show that the tutorial wins over a bonus on level 1, and that without it
    // level 1 can be a bonus itself. In the last row level 3 is the first ordinary level, yet it
    // gives LevelB, because moving on from the initial index 0 leads to 1.
    const std::vector<Case> cases{
        {true, 1, {"Tutorial", "Bonus", "Bonus", "Bonus"}},
        {false, 1, {"Bonus", "Bonus", "Bonus", "Bonus"}},
        {false, 3, {"LevelA", "LevelB", "Bonus", "LevelC"}},
        {true, 2, {"Tutorial", "Bonus", "LevelB", "Bonus"}},
    };
    for (const Case& c : cases) {
        Relaunch();
        // The stored level and indices survive Relaunch, and one case would otherwise begin where
        // the last one ended.
        Prefs().DeleteAll();
        config().Levels.UseLevelTutorial = c.Tutorial;
        config().GamePlay.NLevelForBonus = c.BonusEvery;
        start(1);
        EXPECT_EQ(playLevels(3), c.Expected) << "tutorial " << c.Tutorial << ", bonus every " << c.BonusEvery;
    }
}

TEST_F(LevelLifecycleTest, SequenceWrapsBothWays) {
    config().Levels.UseLevelTutorial = false;
    start(3);  // a replay of level 3 with the stored index 0
    EXPECT_EQ(level(), "LevelA");

    // The game has level 3 loaded while the store now says 2, so the reset steps backwards: from
    // index 0 it wraps to 2, the last of three templates.
    storage().SetCurrentLevel(2);  // moving back from index 0
    game().ResetGame();
    EXPECT_EQ(level(), "LevelC");
    EXPECT_EQ(storage().LastLevelPrefabIndex(), 2);

    storage().SetCurrentLevel(3);  // moving on from index 2
    game().ResetGame();
    EXPECT_EQ(level(), "LevelA");
    EXPECT_EQ(storage().LastLevelPrefabIndex(), 0);
}

TEST_F(LevelLifecycleTest, RandomChoiceRepeatsWithTheSameSeedAndKeepsTheFixedLevels) {
    const auto run = [this] {
        config().Levels.GenerationMode = LevelGeneration::Random;
        // Seeded before start because the first load may already draw; seeding later would leave
        // that draw outside the repeatable part.
        engine::Random::Seed(42);
        start(1);
        return playLevels(14);
    };
    const Names first = run();
    Relaunch();
    // Without clearing the store the second run would begin with the template index and player
    // left by the first, and the names could differ even with the same seed.
    Prefs().DeleteAll();
    EXPECT_EQ(run(), first) << "one seed, one game";

    // Names are indexed from 0, so entries 4, 9 and 14 are levels 5, 10 and 15. The run ends on a
    // bonus, which leaves the stored index at entry 13, level 14, the last ordinary one.
    EXPECT_EQ(first[0], "Tutorial");
    EXPECT_EQ(first[4], "Bonus");
    EXPECT_EQ(first[9], "Bonus");
    EXPECT_EQ(first[14], "Bonus");
    for (const char* ordinary : {"LevelA", "LevelB", "LevelC"})
        EXPECT_NE(std::find(first.begin(), first.end(), ordinary), first.end()) << ordinary << " never came";
    EXPECT_EQ(level(), first.back());
    EXPECT_EQ(config().Levels.LevelPrefabs[storage().LastLevelPrefabIndex()].Path,
              "templates/" + first[13] + ".json")
        << "the index of the last ordinary level is stored for the next replay";
}

// ---- replays ----

TEST_F(LevelLifecycleTest, RestartKeepsTemplateAndPlayerAndCountsAFailedAttempt) {
    // Index 2 is LevelC and player index 1 is PlayerB. Neither is the default 0, so a restart that
    // fell back to the first templates would be noticed.
    Prefs().SetInt(StorageKeys::LastLevelPrefabIndex, 2);
    Prefs().SetInt(StorageKeys::LastPlayerPrefabIndex, 1);
    start(2);
    ASSERT_EQ(level(), "LevelC") << "a launch replays the stored template";
    ASSERT_EQ(player(), "PlayerB");

    // Two rounds, because a counter that is set instead of raised, or an old level left in the
    // scene, could pass after just one.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        game().LevelStarted();
        game().RestartLevel();
        Step();
        EXPECT_EQ(level(), "LevelC");
        EXPECT_EQ(player(), "PlayerB");
        EXPECT_EQ(game().GameState, eGameState::Idle);
        EXPECT_EQ(storage().GameOverSessionAttempts(), attempt);
        EXPECT_EQ(storage().CurrentLevelAttempts(), attempt);
        EXPECT_EQ(storage().TotalAttempts(), attempt);
        EXPECT_EQ(storage().CurrentLevel(), 2);
        EXPECT_EQ(rootsNamed("LevelC"), 1) << "the restarted level replaced the old one";
        EXPECT_EQ(rootsNamed("PlayerB"), 1);
    }
    EXPECT_EQ(storage().LastLevelPrefabIndex(), 2);
    EXPECT_EQ(storage().LastPlayerPrefabIndex(), 1);
}

TEST_F(LevelLifecycleTest, EachNewLevelDrawsItsPlayerAndRestartsKeepIt) {
    config().Levels.UseLevelTutorial = false;
    // A fixed seed keeps the draws the same on every run, so whether both players turn up within
    // twelve levels does not depend on luck.
    engine::Random::Seed(3);
    start(1);
    Names players;
    for (int levelNumber = 1; levelNumber <= 12; ++levelNumber) {
        const std::string drawn = player();
        // The restart must not draw again: the player is noted before it and compared after it, on
        // each of the twelve levels.
        game().RestartLevel();
        Step();
        EXPECT_EQ(player(), drawn) << "level " << levelNumber;
        players.push_back(drawn);
        winAndGoNext();
    }
    for (const char* template_ : {"PlayerA", "PlayerB"})
        EXPECT_NE(std::find(players.begin(), players.end(), template_), players.end()) << template_ << " never drawn";
}

TEST_F(LevelLifecycleTest, RelaunchReplaysTheTemplateOfThePreviousRun) {
    start(1);
    playLevels(2);
    ASSERT_EQ(level(), "LevelC");
    const std::string lastPlayer = player();

    Relaunch();
    // Built directly instead of through start, which would overwrite the stored level with 1 and
    // hide what the first run saved.
    M = test::ManagerScene::Build(GetScene());
    Step();
    EXPECT_EQ(storage().CurrentLevel(), 3);
    EXPECT_EQ(level(), "LevelC");
    EXPECT_EQ(player(), lastPlayer);
}

TEST_F(LevelLifecycleTest, StoredIndicesOutsideTheListsAreBroughtBackIntoRange) {
    // A list shorter than in an earlier version leaves a stored index past its end.
    Prefs().SetInt(StorageKeys::LastLevelPrefabIndex, 7);
    Prefs().SetInt(StorageKeys::LastPlayerPrefabIndex, 5);
    start(3);
    // The indices wrap instead of being clamped: 7 with three levels gives 1, LevelB, where
    // clamping would give 2, LevelC. For the player, 5 with two templates gives 1, and the wrapped
    // values are written back to the store.
    EXPECT_EQ(level(), "LevelB");
    EXPECT_EQ(player(), "PlayerB");
    EXPECT_EQ(storage().LastLevelPrefabIndex(), 1);
    EXPECT_EQ(storage().LastPlayerPrefabIndex(), 1);
}

// ---- teardown ----

TEST_F(LevelLifecycleTest, ResetTearsDownLevelAndPlayerBeforeTheNextAreMade) {
    start(2);
    engine::Ref<Project::Core::LevelController> oldLevel = game().LevelController;
    engine::Ref<Project::Core::PlayerController> oldPlayer = game().PlayerController;
    bool checked = false;
    // The handler runs inside ResetGame, at the moment the new level is announced. The old objects
    // can still be reached there because they are only marked for destruction, and they must
    // already be inactive so that both levels are never live together.
    const auto token = GameManagerBase::OnLevelLoaded.Subscribe([&] {
        checked = true;
        for (engine::GameObject* old : {&oldLevel->GetGameObject(), &oldPlayer->GetGameObject()})
            EXPECT_TRUE(old->IsDestroyRequested() && !old->ActiveSelf()) << old->Name();
        EXPECT_NE(game().LevelController, oldLevel);
        EXPECT_NE(game().PlayerController, oldPlayer);
    });
    game().ResetGame();
    // The handler refers to locals of this test and its checks fit only the first reset, so it has
    // to go before the resets below.
    GameManagerBase::OnLevelLoaded.Unsubscribe(token);
    EXPECT_TRUE(checked);
    // Counted before any frame has passed, so it still includes the old level and player awaiting
    // destruction. That is the 2 subtracted in the check after the loop.
    const std::size_t objects = GetScene().ObjectCount();

    for (int i = 0; i < 5; ++i) {
        game().ResetLevel();
        Step();
    }
    EXPECT_EQ(oldLevel, nullptr);
    EXPECT_EQ(oldPlayer, nullptr);
    EXPECT_EQ(GetScene().ObjectCount(), objects - 2) << "one level and one player, nothing left behind";
    EXPECT_EQ(rootsNamed("LevelA"), 1);
}

TEST_F(LevelLifecycleTest, ContinueReplacesThePlayerWithTheSameTemplate) {
    start(2);
    game().LevelStarted();
    game().GameOver();
    engine::Ref<Project::Core::PlayerController> before = game().PlayerController;
    const std::string name = player();
    game().LevelContinue();
    Step();
    // Destruction takes effect with the frame above, after which the reference to the old player
    // reads as null.
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(player(), name);
    EXPECT_EQ(game().GameState, eGameState::Playing);
    // A reset on the same level loads the same player template, so a count of two would mean the
    // player made by the continue was left behind.
    game().ResetGame();
    Step();
    EXPECT_EQ(rootsNamed(name), 1) << "the new player is torn down by the next reset";
}

// ---- environment ----

TEST_F(LevelLifecycleTest, EveryLoadSetsTheVerticalGravityFromTheSimulationSpeed) {
    engine::PhysicsWorld physics(GetRuntime());
    // The unusual x and z values show that a load replaces only the vertical part: -5 becomes 0.5
    // * -9.81 = -4.905, the others stay.
    physics.SetGravity({1, -5, 2});
    config().GamePlay.SimulationSpeed = 0.5f;
    start(2);
    const engine::Vector3 g = physics.Gravity();
    EXPECT_FLOAT_EQ(g.x, 1);
    EXPECT_FLOAT_EQ(g.y, 0.5f * -9.81f);
    EXPECT_FLOAT_EQ(g.z, 2);
}

TEST_F(LevelLifecycleTest, FogMovesAtHalfAUnitPerSecondTowardsTheTargetOfTheState) {
    engine::RenderSettings::Active().FogDensity = 0.5f;
    start(2);  // idle: towards FogRateAtStartGame 0.04
    // Half a second at 0.5 per second takes the density from 0.5 to 0.25. The remaining 0.21 needs
    // another 0.42 s, so the full second that follows also proves that it does not overshoot.
    RunFor(0.5);
    EXPECT_NEAR(engine::RenderSettings::Active().FogDensity, 0.25f, 0.01f);
    RunFor(1.0);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Active().FogDensity, 0.04f) << "stops at the target";

    engine::RenderSettings::Active().FogDensity = 0.5f;
    engine::Time::SetTimeScale(0.5f);
    game().LevelStarted();  // playing: towards FogRateAtGamePlay 0.01, on game time
    // At half speed 0.4 real seconds are 0.2 s of game time, a change of 0.1, which gives 0.4. On
    // real time it would already be down to 0.3.
    RunFor(0.4);
    EXPECT_NEAR(engine::RenderSettings::Active().FogDensity, 0.4f, 0.01f);
    RunFor(2.0);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Active().FogDensity, 0.01f);
}

// ---- the delayed screens ----

TEST_F(LevelLifecycleTest, ScreensOpenOneRealSecondAfterTheEndUnlessAResetComesFirst) {
    struct Case {
        const char* Screen;
        std::function<void(GameManager&)> End;
        int LevelAfter;
    };
    const std::vector<Case> cases{
        {"Screen_Win", [](GameManager& g) { g.LevelCompleted(); }, 4},
        {"Screen_Lose", [](GameManager& g) { g.GameOver(GameoverState::Fallen, true); }, 3},
    };
    for (const Case& c : cases) {
        // Each part starts from a new launch and start writes level 3 again, because the win
        // before it has raised the stored level to 4.
        Relaunch();
        start(3);
        game().LevelStarted();
        c.End(game());
        game().BulletTimeEffect();  // slowed game time does not delay the screen
        // The checks at 0.95 s and 1.05 s bracket the one-second delay. On slowed game time only a
        // fraction of that second would have passed, and the screen would still be closed.
        RunFor(0.95);
        EXPECT_FALSE(opened(c.Screen)) << c.Screen;
        RunFor(0.1);
        EXPECT_TRUE(opened(c.Screen)) << c.Screen;
        EXPECT_EQ(storage().CurrentLevel(), c.LevelAfter) << c.Screen;

        Relaunch();
        start(3);
        const std::string replayed = level();
        game().LevelStarted();
        c.End(game());
        RunFor(0.5);
        game().RestartLevel();
        RunFor(2.0);
        EXPECT_FALSE(opened(c.Screen)) << c.Screen << " after a reset";
        // This holds for the win as well: the level is raised together with the delayed screen,
        // not in LevelCompleted, so a restart after half a second drops the win along with the
        // screen.
        EXPECT_EQ(storage().CurrentLevel(), 3) << c.Screen << " after a reset";
        EXPECT_EQ(level(), replayed);
    }
}

TEST_F(LevelLifecycleTest, GoNextLoadsTheLevelRaisedOnCompletion) {
    start(2);
    game().LevelStarted();
    game().LevelCompleted();
    RunFor(1.1);
    ASSERT_EQ(storage().CurrentLevel(), 3);
    // After the delay the store is one level ahead of the game, which keeps its number until the
    // next load.
    ASSERT_EQ(game().CurrentLevel, 2);
    game().GoNext(/*i_PreviouselyViewAds*/ true);
    // Checked without a step: GoNext has loaded the next level by the time it returns.
    EXPECT_EQ(game().CurrentLevel, 3);
    EXPECT_EQ(game().GameState, eGameState::Idle);
    EXPECT_FALSE(opened("Screen_Win")) << "the reset puts the screens back";
}

TEST_F(LevelLifecycleTest, AGiftLevelWaitsForTheRewardWindowToCloseBeforeTheNextLevel) {
    start(10);
    // The level just won decides, not the one to come: level 10 is a gift level here, and the wait
    // holds back level 11.
    config().GamePlay.NLevelForGifts = 10;
    auto& window = GetScene().CreateGameObject("Gift").AddComponent<Project::UI::RewardWindow>();
    game().LevelStarted();
    game().LevelCompleted();
    RunFor(1.1);
    game().GoNext(false);
    RunFor(0.5);
    EXPECT_EQ(game().RewardWindow.Get(), &window);
    EXPECT_EQ(game().CurrentLevel, 10) << "level 11 waits for the window";
    EXPECT_EQ(game().GameState, eGameState::Finished);
    // Deactivating the window is how it closes here. The game manager notices it in a later frame,
    // so the load is checked only after stepping.
    window.SetActive(false);
    Step();
    Step();
    EXPECT_EQ(game().CurrentLevel, 11) << "the window closed: on to the next level";

    winAndGoNext();
    EXPECT_EQ(game().CurrentLevel, 12) << "level 11 is no gift level: straight on";

    // A reset from elsewhere while the window is up supersedes the wait: closing it later loads nothing more.
    config().GamePlay.NLevelForGifts = 12;
    game().LevelStarted();
    game().LevelCompleted();
    RunFor(1.1);
    game().GoNext(false);
    Step();
    // Over a second has passed since the win, so the stored level is already 13 and the restart
    // loads that one instead of repeating 12.
    game().RestartLevel();
    Step();
    EXPECT_EQ(game().CurrentLevel, 13) << "the restart loaded the level raised on completion";
    window.SetActive(false);
    // Started after the window closes, so a wait that was still pending would reset the level and
    // turn Playing back into Idle.
    game().LevelStarted();
    RunFor(0.2);
    EXPECT_EQ(game().GameState, eGameState::Playing) << "no second reset came after the window closed";
}

TEST_F(LevelLifecycleTest, TheLastLevelNumberStaysTheLastWhenWonOrStepped) {
    // A stored level at the top of the int range (a tampered store) must not wrap to a negative level.
    constexpr int k_Top = std::numeric_limits<int>::max();
    start(k_Top);
    game().LevelStarted();
    game().LevelCompleted();
    RunFor(1.1);
    // Winning the highest level leaves the number where it is, so going on afterwards loads that
    // same level again.
    EXPECT_EQ(storage().CurrentLevel(), k_Top);
    game().GoNext(/*i_PreviouselyViewAds*/ true);
    EXPECT_EQ(game().CurrentLevel, k_Top);
}

// ---- time ----

TEST_F(LevelLifecycleTest, PhysicsStepFollowsTheTimeScale) {
    engine::PhysicsWorld physics(GetRuntime());
    start(2);
    game().SetTime(0.5f);
    // The fixed step shrinks with the time scale, 0.02 * 0.5 = 0.01, so the number of physics
    // steps per real second stays at about 50 in slow motion.
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.01f);
    std::int64_t before = physics.StepCount();
    RunFor(1.0);
    EXPECT_NEAR(physics.StepCount() - before, 50, 1) << "half a second of game time in 0.01 s steps";

    game().BulletTimeEffect();
    before = physics.StepCount();
    RunFor(1.2);
    // 0.12 s of game time in 0.002 s steps, plus the part of a 0.01 s step the accumulator still held.
    EXPECT_GE(physics.StepCount() - before, 60);
    // Up to 0.01 s may be left from the previous step length, worth five steps of 0.002 s: 60 + 5.
    EXPECT_LE(physics.StepCount() - before, 65);
    RunFor(0.1);
    // The effect ends at full speed, not at the 0.5 that was set before it began.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);

    game().BulletTimeEffect();
    RunFor(0.5);
    game().BulletTimeEffect();  // starts over: the first one no longer ends it
    RunFor(1.0);
    // This is 1.5 s after the first effect began, when it would have ended, but only 1 s after the
    // second. Another 0.3 s brings the second one to its own end.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(LevelLifecycleTest, EitherResetEndsTheSlowMotion) {
    const std::vector<std::pair<const char*, std::function<void(GameManager&)>>> resets{
        {"game reset", [](GameManager& g) { g.ResetGame(); }},
        {"level reset", [](GameManager& g) { g.ResetLevel(); }},
    };
    for (const auto& [name, reset] : resets) {
        SCOPED_TRACE(name);
        Relaunch();
        start(2);
        game().LevelStarted();
        game().BulletTimeEffect();
        // Well inside the effect, which still runs after 1.2 s, so the normal speed checked below
        // can only come from the reset itself. No step follows the reset, so it has to restore
        // both values at once.
        RunFor(0.2);
        reset(game());
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f) << "the next level's physics runs at full speed";
    }
}
