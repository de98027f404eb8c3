/*
 * Drives the game manager through its level states and checks the events raised, the counters
 * stored, the screens opened and the time scale left behind. Most tests call start(), which seeds
 * the stored level, builds the managers and a canvas, runs the first frame and empties the
 * records, so later checks see just what the test itself caused. Events and Logs record in the
 * order raised, which lets tests compare whole sequences. The delayed win and lose steps need
 * RunFor to pass real time, while state changes, events and counters are checked straight after
 * the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "config/GameSettings.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenEngine.h"
#include "state/StorageKeys.h"
#include "support/ConfigVariant.h"
#include "support/GameFixture.h"
#include "support/ManagerScene.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;
using GameManagerV1::GameManagerBase;
using MenuManagerV1::MenuScreenBase;
using MenuManagerV1::MenuScreensRefs;

namespace {

// The object carrying this component is called "Win", but the tests ask for the screen as
// "Screen_Win", so lookups go by the component's name and not by the object's.
class Screen_Win : public MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Win)
};
class Screen_Lose : public MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Lose)
};

class GameFlowTest : public test::GameFixture {
protected:
    // Listening starts before any manager exists, so events raised while the managers are being
    // created would be recorded too. The first start-up test relies on this when it expects no
    // events before the first frame.
    GameFlowTest() {
        UseDesktopSdks();
        listenToAll();
    }

    /// The managers and a canvas with the win and lose screens, as the main scene holds them.
    void start(int highScoreLevel = 1, int maxContinues = 1) {
        // The level must be in the store before the managers are built, because storage takes its
        // current level from the high score as it starts up.
        Prefs().SetInt(StorageKeys::HighScoreLevel, highScoreLevel);
        M = test::ManagerScene::Build(GetScene(), [](test::ManagerScene& m) {
            m.Game->ShowLogs = true;
            engine::Scene& scene = m.Game->GetGameObject().GetScene();
            engine::GameObject& canvas = scene.CreateGameObject("Canvas");
            canvas.AddComponent<MenuScreensRefs>();
            // Both screens are switched off before their components are added below, so neither
            // counts as open until the flow opens it.
            for (engine::GameObject* screen : {&scene.CreateGameObject("Win", &canvas.GetTransform()),
                                               &scene.CreateGameObject("Lose", &canvas.GetTransform())})
                screen->SetActive(false);
            canvas.GetTransform().Find("Win")->GetGameObject().AddComponent<Screen_Win>();
            canvas.GetTransform().Find("Lose")->GetGameObject().AddComponent<Screen_Lose>();
        });
        game().SetMaxContinueAmount(maxContinues);  // after the remote values' first-run flush
        Step();                                    // first frame: the first level loads
        // The first frame raises OnLevelLoaded. Dropping it here lets a test compare
        // Events.Names() with exactly the events of its own calls.
        Events.Clear();
        Logs.Clear();
    }

    GameManager& game() { return *M.Game; }
    StorageManager& storage() { return *M.Storage; }
    bool opened(const char* screen) { return M.Menus->IsScreenOpened(screen); }
    /// The GameAnalytics progression statuses reported so far.
    std::vector<std::string> progression() {
        std::vector<std::string> out;
        // The statuses come back in call order, one per report, so a start followed by a loss
        // reads as Start, Fail.
        for (const auto& call : Sdks()->GameAnalytics.Record().CallsNamed("AddProgressionEvent"))
            out.push_back(call["status"].get<std::string>());
        return out;
    }

    test::ManagerScene M;

private:
    void listenToAll() {
        Events.Listen(GameManagerBase::OnGameReset, "OnGameReset");
        Events.Listen(GameManagerBase::OnGamePause, "OnGamePause");
        Events.Listen(GameManagerBase::OnGameUnPause, "OnGameUnPause");
        Events.Listen(GameManagerBase::OnLevelReset, "OnLevelReset");
        Events.Listen(GameManagerBase::OnLevelContinue, "OnLevelContinue");
        Events.Listen(GameManagerBase::OnLevelStarted, "OnLevelStarted");
        Events.Listen(GameManagerBase::OnLevelCompleted, "OnLevelCompleted");
        Events.Listen(GameManagerBase::OnLevelLoaded, "OnLevelLoaded");
        Events.Listen(GameManagerBase::OnLevelFailed, "OnLevelFailed");
        Events.Listen(GameManagerBase::OnLevelFailedNoContinue, "OnLevelFailedNoContinue");
    }
};

using Names = std::vector<std::string>;

}  // namespace

// ---- start-up ----

TEST_F(GameFlowTest, GameFlowReachesStorageBeforeStorageHasStarted) {
    // The seeds differ from what start-up should leave: the launch count goes from 4 to 5, the
    // level is taken over as 7, and the 3 level attempts drop to 0. A start-up that ran twice
    // would show a launch count of 6.
    Prefs().SetInt(StorageKeys::GameLaunchCount, 4);
    Prefs().SetInt(StorageKeys::HighScoreLevel, 7);
    Prefs().SetInt(StorageKeys::CurrentLevelAttempts, 3);
    M = test::ManagerScene::Build(GetScene());

    // The game manager (-70) woke first and found storage (0) by the scene search.
    const std::vector<std::string> lines = Logs.Texts();
    // Both searches return positions in the same list, so comparing the iterators compares the
    // order in which the lines were logged. The two ASSERT_NE checks come first because an end
    // iterator would make that comparison meaningless.
    const auto found = std::find(lines.begin(), lines.end(), "[Singleton] Found instance of 'StorageManager': Storage");
    const auto stamped = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("TotalVideosWatchedInDay: Different Day!");
    });
    ASSERT_NE(found, lines.end());
    ASSERT_NE(stamped, lines.end());
    EXPECT_LT(found, stamped) << "storage's own start-up steps ran after the game flow used it";

    EXPECT_FALSE(storage().IsDestroyed()) << "storage's later creation found itself registered";
    EXPECT_EQ(StorageManager::Instance(), &storage());
    EXPECT_EQ(storage().GameLaunchCount(), 5) << "its start-up still ran, once";
    EXPECT_EQ(storage().CurrentLevel(), 7) << "resumed at the highest level reached";
    EXPECT_EQ(game().CurrentLevel, 7);
    EXPECT_EQ(storage().CurrentLevelAttempts(), 0) << "a new in-memory level resets the level attempts";
    EXPECT_EQ(game().GameState, eGameState::Idle);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_TRUE(Events.Names().empty()) << "the first level loads on the first frame, not on creation";

    // The second frame is there to show that loading the first level is a single event and not
    // repeated per frame.
    Step();
    EXPECT_EQ(Events.Names(), Names{"OnLevelLoaded"});
    Step();
    EXPECT_EQ(Events.Names(), Names{"OnLevelLoaded"}) << "once";
}

TEST_F(GameFlowTest, RelaunchResumesAtTheLevelReachedInTheLastRun) {
    start(1);
    game().LevelStarted();
    game().LevelCompleted();
    // The level rises one second after completion, so the run has to go past that point before the
    // relaunch. Stopping earlier would leave level 1 in the store.
    RunFor(1.1);
    EXPECT_EQ(storage().CurrentLevel(), 2);

    // A relaunch keeps the stored values but not the managers, so M has to be built again before
    // game() or storage() is used. The launch count of 2 is one for start() and one for this
    // build.
    Relaunch();
    M = test::ManagerScene::Build(GetScene());
    EXPECT_EQ(game().CurrentLevel, 2);
    EXPECT_EQ(storage().GameLaunchCount(), 2);
    EXPECT_TRUE(storage().IsFirstAttempt()) << "in-memory values start afresh";
}

// ---- the state table ----

TEST_F(GameFlowTest, StateTable) {
    start(1, /*maxContinues*/ 1);
    // Before brings the manager into the state the case needs, and Operation is the single call
    // under test. Raised must match in both content and order.
    struct Case {
        const char* Name;
        std::function<void(GameManager&)> Before;
        std::function<void(GameManager&)> Operation;
        eGameState Expected;
        Names Raised;
    };
    const auto nothing = [](GameManager&) {};
    const auto playing = [](GameManager& g) { g.LevelStarted(); };
    // Some rows fix behaviour that is easy to break by accident: pausing while idle raises its
    // event yet leaves the state at Idle, unpausing while playing still raises, and the two Raise
    // calls fire their event without touching the state.
    const std::vector<Case> cases{
        {"pause while idle", nothing, [](GameManager& g) { g.PauseGame(); }, eGameState::Idle, {"OnGamePause"}},
        {"pause while playing", playing, [](GameManager& g) { g.PauseGame(); }, eGameState::Paused, {"OnGamePause"}},
        {"unpause while paused", [](GameManager& g) { g.LevelStarted(); g.PauseGame(); },
         [](GameManager& g) { g.UnPauseGame(); }, eGameState::Playing, {"OnGameUnPause"}},
        {"unpause while playing", playing, [](GameManager& g) { g.UnPauseGame(); }, eGameState::Playing,
         {"OnGameUnPause"}},
        {"start", nothing, [](GameManager& g) { g.LevelStarted(); }, eGameState::Playing, {"OnLevelStarted"}},
        {"complete", playing, [](GameManager& g) { g.LevelCompleted(); }, eGameState::Finished,
         {"OnLevelCompleted"}},
        {"complete while idle", nothing, [](GameManager& g) { g.LevelCompleted(); }, eGameState::Finished,
         {"OnLevelCompleted"}},
        {"fail with a continue left", playing, [](GameManager& g) { g.GameOver(); }, eGameState::GamePreOver,
         {"OnLevelFailed"}},
        {"fail forced", playing, [](GameManager& g) { g.GameOver(true); }, eGameState::GameOver,
         {"OnLevelFailedNoContinue"}},
        {"continue", [](GameManager& g) { g.LevelStarted(); g.GameOver(); },
         [](GameManager& g) { g.LevelContinue(); }, eGameState::Playing, {"OnLevelContinue"}},
        {"reset game", playing, [](GameManager& g) { g.ResetGame(); }, eGameState::Idle,
         {"OnGameReset", "OnLevelLoaded"}},
        {"reset level", playing, [](GameManager& g) { g.ResetLevel(); }, eGameState::Idle,
         {"OnLevelReset", "OnLevelLoaded"}},
        {"raise completed only", playing, [](GameManager& g) { g.RaiseOnLevelCompleted(); }, eGameState::Playing,
         {"OnLevelCompleted"}},
        {"raise continue only", playing, [](GameManager& g) { g.RaiseOnLevelContinue(); }, eGameState::Playing,
         {"OnLevelContinue"}},
    };
    // No frame runs inside this loop, so the one-second win and lose steps of one case cannot come
    // due during another.
    for (const Case& c : cases) {
        // Each case starts from Idle whatever the one before it left behind. The events of this
        // reset and of Before are cleared below, leaving those of the operation alone.
        game().ResetGame();
        c.Before(game());
        Events.Clear();
        c.Operation(game());
        EXPECT_EQ(game().GameState, c.Expected) << c.Name;
        EXPECT_EQ(Events.Names(), c.Raised) << c.Name;
    }
}

TEST_F(GameFlowTest, ResetsKillTweensAndRestoreTheTimeScale) {
    start();
    game().LevelStarted();
    // The scale is moved away from 1 first, so finding 1 afterwards shows that the reset itself
    // restored it.
    game().SetTime(0.25f);
    game().ResetLevel();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(game().CurrContinueAmount, 0);
    EXPECT_EQ(GetRuntime().Tweens().LiveCount(), 0);
}

// ---- counters and continues ----

TEST_F(GameFlowTest, WinsAndGameOversCountAttemptsAsStored) {
    // With no continues allowed, a plain GameOver() ends the attempt at once and is counted. With
    // one left it would stop at GamePreOver and count nothing.
    start(3, /*maxContinues*/ 0);
    EXPECT_TRUE(storage().IsFirstAttempt());
    game().LevelStarted();
    game().LevelCompleted();
    EXPECT_EQ(storage().GameWonSessionAttempts(), 1);
    // A win ends the first attempt although the total stays at 0, so IsFirstAttempt cannot be
    // derived from TotalAttempts alone.
    EXPECT_FALSE(storage().IsFirstAttempt());
    EXPECT_EQ(storage().TotalAttempts(), 0) << "a win is not an attempt";

    game().ResetLevel();
    game().LevelStarted();
    game().GameOver();  // no continue allowed: straight to game over
    EXPECT_EQ(game().GameState, eGameState::GameOver);
    EXPECT_EQ(storage().GameOverSessionAttempts(), 1);
    EXPECT_EQ(storage().TotalAttempts(), 1);
    EXPECT_EQ(storage().CurrentLevelAttempts(), 1);
    EXPECT_EQ(Prefs().GetInt(StorageKeys::TotalAttempts), 1) << "written through to the store";
}

// GamePreOver is a waiting state in which the player may still continue. The attempt is not
// settled yet, so neither the counters nor the analytics may record a failure.
TEST_F(GameFlowTest, FailureWithAContinueLeftCountsNothingAndReportsNothing) {
    start(3, /*maxContinues*/ 1);
    game().LevelStarted();
    game().GameOver();
    EXPECT_EQ(game().GameState, eGameState::GamePreOver);
    EXPECT_EQ(storage().GameOverSessionAttempts(), 0);
    EXPECT_EQ(storage().TotalAttempts(), 0);
    EXPECT_TRUE(storage().IsFirstAttempt());
    EXPECT_EQ(progression(), Names{"Start"}) << "only the start was reported";
}

TEST_F(GameFlowTest, ContinueAllowanceComesFromTheRemoteValueAndResetsOnStart) {
    start(1, /*maxContinues*/ 1);
    EXPECT_EQ(game().MaxContinueAmount(), 1);
    game().LevelStarted();
    game().GameOver();
    // The allowance is traced with a maximum of 1: the first failure offers a continue, taking it
    // raises the used amount from 0 to 1, and the next failure finds 1 of 1 used and offers none.
    game().LevelContinue();
    EXPECT_EQ(game().CurrContinueAmount, 1);
    Events.Clear();
    game().GameOver();
    EXPECT_EQ(Events.Names(), Names{"OnLevelFailedNoContinue"}) << "the one continue is used up";

    // Starting a level puts the used amount back to 0, so the same GameOver() call leads to
    // GamePreOver again instead of GameOver.
    game().LevelStarted();
    EXPECT_EQ(game().CurrContinueAmount, 0);
    game().GameOver();
    EXPECT_EQ(game().GameState, eGameState::GamePreOver) << "a new start restores the allowance";

    game().SetMaxContinueAmount(3);
    EXPECT_EQ(Prefs().GetInt("MaxContinueAmount"), 3) << "the remote value keeps its stored copy";
}

TEST_F(GameFlowTest, RestartCountsAFailedAttemptAndReloadsTheSameLevel) {
    start(4);
    game().LevelStarted();
    Events.Clear();
    // A restart in mid-level counts as a loss even though start() allowed one continue here. It
    // raises the game reset events and no failure event, so listeners for OnLevelFailed do not
    // hear of it, while analytics still gets a Fail.
    game().RestartLevel();
    EXPECT_EQ(storage().GameOverSessionAttempts(), 1);
    EXPECT_EQ(storage().TotalAttempts(), 1);
    EXPECT_EQ(storage().CurrentLevel(), 4);
    EXPECT_EQ(game().GameState, eGameState::Idle);
    EXPECT_EQ(Events.Names(), (Names{"OnGameReset", "OnLevelLoaded"}));
    EXPECT_EQ(progression(), (Names{"Start", "Fail"}));
}

// ---- the one-second steps ----

TEST_F(GameFlowTest, WinScreenOpensOneRealSecondAfterCompletionAndTheLevelRises) {
    start(3);
    game().LevelStarted();
    // At a scale of 0.1, the 1.1 real seconds run below amount to just 0.11 seconds of game time.
    // A delay measured in game time would therefore leave the screen closed.
    game().SetTime(0.1f);  // slow motion does not delay the screen
    game().LevelCompleted();
    RunFor(0.9);
    EXPECT_FALSE(opened("Screen_Win"));
    // The level must not rise before the screen opens. At 0.9 seconds it is still 3, and at 1.1
    // seconds both the current level and the stored high score are 4.
    EXPECT_EQ(storage().CurrentLevel(), 3);
    RunFor(0.2);
    EXPECT_TRUE(opened("Screen_Win"));
    EXPECT_EQ(storage().CurrentLevel(), 4);
    EXPECT_EQ(storage().HighScoreLevel(), 4);
    EXPECT_EQ(Prefs().GetInt(StorageKeys::HighScoreLevel), 4);
    EXPECT_EQ(game().CurrentLevel, 3) << "the level instance stays the one just won until the next is made";
}

TEST_F(GameFlowTest, LoseScreenOpensOneRealSecondAfterEitherFailure) {
    // An unforced failure stops at GamePreOver and a forced one at GameOver, yet both must open
    // the same screen after the same delay.
    for (const bool forced : {false, true}) {
        start(2);
        game().LevelStarted();
        game().GameOver(forced);
        RunFor(0.9);
        EXPECT_FALSE(opened("Screen_Lose")) << forced;
        RunFor(0.2);
        EXPECT_TRUE(opened("Screen_Lose")) << forced;
        EXPECT_EQ(storage().CurrentLevel(), 2);
        // The relaunch gives the second pass a fresh run, so a screen opened by the first pass
        // cannot satisfy its checks.
        Relaunch();
    }
}

TEST_F(GameFlowTest, ResetWithinTheSecondCancelsTheWinScreenAndTheLevelRise) {
    start(5);
    game().LevelStarted();
    Events.Clear();
    M.Registry->SimulateLevelCompleted();  // LevelCompleted, then ResetLevel at once
    // Two seconds is twice the delay, so a win step that outlived the reset would have opened the
    // screen and raised the level to 6 by now.
    RunFor(2.0);
    EXPECT_FALSE(opened("Screen_Win"));
    EXPECT_EQ(storage().CurrentLevel(), 5) << "the same level loads again";
    EXPECT_EQ(Events.Names(), (Names{"OnLevelCompleted", "OnLevelReset", "OnLevelLoaded"}));
}

TEST_F(GameFlowTest, SimulatedFailureOffersNoContinue) {
    // Five continues are available, so reaching GameOver directly shows that the simulated failure
    // is a forced one and does not depend on the allowance.
    start(2, /*maxContinues*/ 5);
    game().LevelStarted();
    Events.Clear();
    M.Registry->SimulateLevelFailed();
    EXPECT_EQ(game().GameState, eGameState::GameOver);
    EXPECT_EQ(Events.Names(), Names{"OnLevelFailedNoContinue"});
}

// ---- logs, analytics, remote updates ----

TEST_F(GameFlowTest, LogLinesCarryThePersistedLevelWhenShowLogsIsOn) {
    // No time passes between the calls below, so the delayed level rise after LevelCompleted()
    // does not happen and each line that carries a level says 7.
    start(7);
    game().LevelStarted();
    game().PauseGame();
    game().UnPauseGame();
    game().GameOver();
    game().LevelContinue();
    game().LevelCompleted();
    game().ResetLevel();
    game().ResetGame();
    // Eight calls give ten lines, because each of the two resets also logs the level it loads. The
    // pause, unpause and game reset lines carry no level.
    const Names expected{
        "GameManager_LevelStarted() 7",        "GameManager_PauseGame()",           "GameManager_UnPauseGame()",
        "GameManager_LevelFailed() 7",         "GameManager_OnContinueLevel() 7",   "GameManager_LevelCompleted() 7",
        "GameManager_OnLevel_Reset() 7",       "GameManager_LevelLoaded() 7",       "GameManager_OnGame_Reset()",
        "GameManager_LevelLoaded() 7",
    };
    Names flow;
    // Other managers may write to the same log, so just the lines with the flow's prefix are
    // compared.
    for (const std::string& line : Logs.Texts())
        if (line.starts_with("GameManager_")) flow.push_back(line);
    EXPECT_EQ(flow, expected);

    game().ShowLogs = false;
    Logs.Clear();
    game().LevelStarted();
    EXPECT_FALSE(Logs.ContainsPrefix("GameManager_"));
}

TEST_F(GameFlowTest, MilestonesAreReportedToAnalytics) {
    // Without continues the loss is final at once and reports Fail. The reset between the two
    // rounds adds no status of its own.
    start(2, /*maxContinues*/ 0);
    game().LevelStarted();
    game().LevelCompleted();
    game().ResetGame();
    game().LevelStarted();
    game().GameOver();
    EXPECT_EQ(progression(), (Names{"Start", "Complete", "Start", "Fail"}));
}

TEST_F(GameFlowTest, ListensToRemoteUpdatesOnlyWhileEnabled) {
    // The event is shared and may have other listeners, so the counts are compared with each other
    // and not with fixed numbers. Disabling the game manager has to remove exactly one.
    const std::size_t before = RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Count();
    start();
    const std::size_t running = RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Count();
    EXPECT_GT(running, before);
    game().SetEnabled(false);
    EXPECT_EQ(RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Count(), running - 1);
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(true);  // nobody left to misbehave
}

// ---- time effects ----

TEST_F(GameFlowTest, BulletTimeSlowsForAFixedRealTimeAndResetStopsIt) {
    start();
    game().SetTime(0.5f);
    // The physics step follows the time scale from a base of 0.02: a scale of 0.5 gives 0.01, and
    // the bullet time scale of 0.1 gives 0.002.
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.01f);

    game().BulletTimeEffect();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.002f);
    // The effect ends between 1.2 and 1.3 real seconds. Measured in game time at a scale of 0.1,
    // only 0.13 seconds would have passed by the last check and the slowdown would still be on.
    RunFor(1.2);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f) << "real time, not the slowed game time";
    RunFor(0.1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);

    game().BulletTimeEffect();
    RunFor(0.5);
    game().ResetGame();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // A scale other than 1 is set so that a late restore would be visible. By the end, 1.5 seconds
    // have passed since the second effect began, longer than it lasts, and the scale is still 0.5.
    game().SetTime(0.5f);
    RunFor(1.0);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f) << "the stopped effect does not come back";
}

TEST_F(GameFlowTest, WatchAdRewardGrantsAtOnce) {
    start();
    int granted = 0, failed = 0;
    // The checks follow without a frame in between, so the reward callback has to run inside the
    // call itself.
    game().WatchAdReward([&] { ++granted; }, [&] { ++failed; }, "ReviveRewardVideo");
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(failed, 0);
}

// ---- the registry ----

TEST_F(GameFlowTest, RegistryHoldsTheManagersBeneathIt) {
    start();
    EXPECT_EQ(Managers::Instance(), M.Registry);
    EXPECT_EQ(M.Registry->Storage, M.Storage);
    EXPECT_EQ(M.Registry->GameManager, M.Game);
    EXPECT_EQ(M.Registry->Analytics, M.Analytics);
    EXPECT_EQ(M.Registry->RemoteSettings, M.RemoteSettings);
    EXPECT_EQ(GameManager::Instance(), M.Game) << "the base's accessor yields the concrete class";
    EXPECT_TRUE(engine::Log::IsEnabled());
}

TEST_F(GameFlowTest, RegistrySwitchesLoggingOffWhenTheSettingsSaySo) {
    test::TempFolder assets;
    // The settings file must be changed and selected before the managers are built, because the
    // registry applies the logging switch during the build.
    test::WriteVariant(assets.Path(), {{"GameSettings.json", "/General/IsDebugEnabled", "false"}});
    UseAssets(assets.Path());
    M = test::ManagerScene::Build(GetScene());
    EXPECT_FALSE(engine::Log::IsEnabled());
    Logs.Clear();
    // The manager's own log switch is turned on so that the silence can come just from the global
    // one.
    game().ShowLogs = true;
    game().LevelStarted();
    EXPECT_TRUE(Logs.Lines().empty()) << "every line is silent";
}

TEST_F(GameFlowTest, RateUsSwitchIsTheRemoteValue) {
    start();
    UseAssets(test::SpineAssets());
    GameSettings* settings = GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->RateUs.IsRateUsEnabled()) << "the remote default";
    settings->RateUs.SetIsRateUsEnabled(false);
    EXPECT_FALSE(M.RemoteSettings->FirebaseRemoteConfig.IsRateUsEnabled.Value());
    // The fallback of 7 tells a stored false, which reads as 0, from a key that was not written at
    // all.
    EXPECT_EQ(Prefs().GetInt("IsRateUsEnabled", 7), 0);
}
