// The rate-us popup and the splash in the real main scene, played headless with scripted taps: the
// splash at start-up (which lets the first tap through), the launch event two seconds in, and
// completing reported level 6, which asks for a rating over the win screen until "later".
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "AutoPlayer.h"
#include "core/Managers.h"
#include "core/SplashScreenManager.h"
#include "gameplay/GameManager.h"
#include "state/StorageKeys.h"
#include "state/StorageManager.h"
#include "support/LogChecks.h"
#include "support/MainSceneFixture.h"
#include "support/ServicesFixture.h"
#include "ui/rateus/RateUsPopUp.h"
#include "ui/screens/MenuManager.h"

using namespace TessalySDKSlim;
using GameManagerV1::eGameState;

namespace {

// The accessors dereference singletons of the loaded scene, so they may be used only after
// StartMainScene.
class RateUsOnMainSceneTest : public test::MainSceneFixture {
protected:
    RateUsPopUp& popup() { return *Managers::Instance()->InteractionManager->RateUsPopup; }
    SplashScreenManager& splash() { return *Managers::Instance()->SplashScreen; }
    GameManager& game() { return *GameManager::Instance(); }
    bool winScreenOpen() { return MenuManagerV1::MenuManagerBase::Instance()->IsScreenOpened("Screen_Win"); }
    // Throws on an unknown path, so a renamed object fails the test with its path instead of
    // sending a tap to some other place on the screen.
    engine::Vector2 centreOf(std::string_view path) {
        engine::GameObject* found = app::FindObject(GetScene(), path);
        if (!found) throw std::runtime_error("no scene object at " + std::string(path));
        return app::ScreenCentre(*found);
    }
    // Press and release fall in separate frames. The tap goes to a screen position and not to a
    // named button, so whatever lies on top at that point can take it.
    void tap(engine::Vector2 at) {
        Touches().Down(at);
        Step();
        Touches().Up();
        Step();
    }
    // Tests the condition before each step, so one that already holds costs no frame. A limit of
    // 1.5 s allows at most 90 steps, and the last return tests once more after the final step.
    template <class Condition>
    bool runUntil(Condition done, double seconds) {
        for (int frame = 0; frame < seconds * 60 && !done(); ++frame) Step();
        return done();
    }
    // The check for an empty list comes first because front() needs an element. Only the first
    // design event is looked at, so the launch event has to precede any other.
    bool launchEventSent() {
        return !Sdks()->GameAnalytics.Record().CallsNamed("AddDesignEvent").empty() &&
               test::Named(Sdks()->GameAnalytics.Record(), "AddDesignEvent").front().find("LogAppLaunchEvent:GameLaunchCount:1") !=
                   std::string::npos;
    }
};

TEST_F(RateUsOnMainSceneTest, TheSplashFadesOffInAboutASecondWithoutHoldingBackTheFirstTap) {
    StartMainScene();
    RunFor(0.3);
    Shot("splash");
    const engine::GameObject& canvas = *app::FindObject(GetScene(), "Managers/Splash/Canvas");
    EXPECT_TRUE(canvas.ActiveSelf());
    EXPECT_FALSE(splash().IsFinished);
    tap(centreOf("Screens/Welcome/TapToStart"));
    EXPECT_EQ(game().GameState, eGameState::Playing) << "a tap during the splash already starts the level";
    // About 0.33 s have passed by now, 0.3 s of waiting and two frames of the tap. The 0.85 s
    // allowed here end at about 1.18 s, just after the expected 1.1 s.
    EXPECT_TRUE(runUntil([&] { return splash().IsFinished; }, 0.85)) << "finished at 1.1 s";
    EXPECT_TRUE(runUntil([&] { return !canvas.ActiveSelf(); }, 0.45)) << "and gone at 1.5 s";
    EXPECT_EQ(test::UnexpectedErrors(Logs), std::vector<std::string>{});
}

TEST_F(RateUsOnMainSceneTest, WithTheFirebaseBitClearTheLaunchEventGoesOutTwoSecondsAfterStartUp) {
    StartMainScene();
    // The two waits bracket the launch delay: nothing at 1.9 s, sent by 2.1 s.
    RunFor(1.9);
    EXPECT_FALSE(launchEventSent());
    RunFor(0.2);
    EXPECT_TRUE(launchEventSent());
}

TEST_F(RateUsOnMainSceneTest, CompletingReportedLevelSixAsksForARatingAndLaterClosesIt) {
    // Set before the scene starts, so that start-up finds the level already stored. Levels are
    // stored from 0 and reported from 1, so 5 here is reported as 6.
    Prefs().SetInt(StorageKeys::HighScoreLevel, 5);
    StartMainScene();
    RunFor(2);  // the splash is over, the welcome screen is up
    ASSERT_EQ(StorageManager::Instance()->CurrentLevel(), 5) << "reported as level 6";
    EXPECT_FALSE(popup().IsShowing()) << "loading the level does not ask";

    tap(centreOf("Screens/Welcome/TapToStart"));
    Touches().Key(engine::KeyCode::Alpha1);  // the developer key wins the level in play
    Step();
    Step();
    ASSERT_EQ(game().GameState, eGameState::Finished);
    EXPECT_TRUE(popup().IsShowing()) << "completing it asks at once";
    EXPECT_TRUE(Logs.Contains("RateUsPopUp: Showing rate us dialog on level: 6"));
    ASSERT_TRUE(runUntil([&] { return winScreenOpen(); }, 1.5)) << "the win screen opens beneath it";
    RunFor(0.6);
    Shot("rateus-popup");

    // The same spot is tapped again once the popup has gone. Here the tap must do nothing and
    // there it must move on, which shows that the popup was what held it back.
    tap(centreOf("Screens/Win/Root/Next"));
    EXPECT_TRUE(popup().IsShowing()) << "the popup takes the taps meant for the screen beneath";
    EXPECT_TRUE(winScreenOpen());
    // The answer closes the popup alone. The win screen stays open and still needs its own tap to
    // go on.
    tap(centreOf("RateUs/Canvas/Panel/Later"));
    EXPECT_FALSE(popup().IsShowing());
    EXPECT_TRUE(Logs.Contains("RateUsPopUp: Player clicked on Later"));
    EXPECT_EQ(test::Named(Sdks()->GameAnalytics.Record(), "AddDesignEvent").back(),
              R"({"call":"AddDesignEvent","eventId":"RateUs:Later:None","value":0.0})");

    RunFor(0.5);
    tap(centreOf("Screens/Win/Root/Next"));
    // Both conditions are needed: the win screen closing does not by itself show that the next
    // level is waiting to start.
    EXPECT_TRUE(runUntil([&] { return !winScreenOpen() && game().GameState == eGameState::Idle; }, 4))
        << "the win screen goes on to the next level";
    // Moving on stores 6, reported as 7, which is not a level that asks.
    EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 6);
    EXPECT_FALSE(popup().IsShowing()) << "reported level 7 does not ask";
    EXPECT_EQ(test::UnexpectedErrors(Logs), std::vector<std::string>{});
}

}  // namespace
