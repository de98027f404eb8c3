// The cross-promotion panel on the real main scene: when it shows (first and later launches, the
// counters after a close), its slide, its video, and the store link its buttons open.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "AutoPlayer.h"
#include "gameplay/GameManager.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UI.h"
#include "services/crosspromo/CrossPromoVid.h"
#include "support/LogChecks.h"
#include "support/MainSceneFixture.h"
#include "support/ServicesFixture.h"

namespace {

using TessalySDKSlim::CrossPromoVid;

// Plays the main scene through launches, finished levels and taps. The panel decides whether to
// show when a level loads, so the tests look at Shown after Launch or Finish has run on into the
// next load.
class CrossPromoTest : public test::MainSceneFixture {
protected:
    CrossPromoTest() { UseDesktopSdks(); }

    /// Starts the main scene on launch `launch` (1 = the first), letting `author` change the panel before its
    /// first frame, and runs until the first level has loaded.
    void Launch(int launch, const std::function<void(CrossPromoVid&)>& author = {}) {
        // Earlier launches are real short runs, each followed by a relaunch. Launch(2) goes round
        // once, and Launch(1) skips the loop and starts fresh.
        for (int i = 1; i < launch; ++i) {
            StartMainScene();
            RunFor(0.3);
            Relaunch();
        }
        StartMainScene();
        // Calling an empty std::function throws, so the default argument has to be tested for.
        if (author) author(Panel());
        RunFor(0.5);
    }
    // The panel is looked up even while it is hidden, so the search has to include inactive
    // objects. It is found afresh on each use, because a relaunch replaces the scene. The result
    // is not tested, so the scene must contain a panel.
    CrossPromoVid& Panel() { return *GetScene().FindObjectOfType<CrossPromoVid>(true); }
    // Looks at the whole chain of parents, so a panel under an inactive object counts as hidden.
    bool Shown() { return Panel().GetGameObject().ActiveInHierarchy(); }
    TessalySDKSlim::GameManager& Game() { return *TessalySDKSlim::GameManager::Instance(); }

    /// Plays the level to a win or a loss with no continue, then on to the next level's load.
    void Finish(bool won) {
        Game().LevelStarted();
        Step();
        EXPECT_FALSE(Shown()) << "play hides the panel";
        if (won)
            Game().LevelCompleted();
        else
            Game().GameOver(true);
        Step();
        // The reset leads to the next level load, where the panel may appear; the half second
        // after it lets that happen before the caller checks.
        Game().ResetGame();
        RunFor(0.5);
    }
    // Finds a part by name anywhere below the panel and touches its centre. Press and release get
    // a frame each, so the UI sees them as two separate changes. The part must exist, as the
    // lookup is not tested.
    void Tap(const std::string& part) {
        const engine::Vector2 at =
            app::ScreenCentre(engine::FindDeepChild(Panel().GetTransform(), part)->GetGameObject());
        Touches().Down(at);
        Step();
        Touches().Up();
        Step();
    }
    // Returns the links in the order they were opened, over the whole test.
    std::vector<std::string> OpenedUrls() {
        std::vector<std::string> urls;
        for (const auto& call : Sdks()->Url.Record().CallsNamed("Open")) urls.push_back(call["url"]);
        return urls;
    }
};

}  // namespace

// Wins and losses have separate counters with a limit of three. Two of each make four finished
// levels but reach neither limit; the fifth, a loss, does.
TEST_F(CrossPromoTest, FirstLaunchHidesItUntilTheThirdLossOrWin) {
    Launch(1);
    EXPECT_FALSE(Shown());
    Finish(true);
    Finish(true);
    Finish(false);
    Finish(false);
    EXPECT_FALSE(Shown()) << "two wins and two losses are counted apart";
    EXPECT_EQ(Panel().GameWonCounter(), 2);
    EXPECT_EQ(Panel().GameOverCounter(), 2);
    Finish(false);
    EXPECT_TRUE(Shown()) << "the third loss brings it on the next load";
    // Showing the panel clears both counters, not just the one that reached three.
    EXPECT_EQ(Panel().GameWonCounter(), 0);
    EXPECT_EQ(Panel().GameOverCounter(), 0);
}

TEST_F(CrossPromoTest, FirstLaunchWithShowOnFirstLaunchShowsItAtOnce) {
    Launch(1, [](CrossPromoVid& panel) { panel.ShowOnFirstLaunch = true; });
    EXPECT_TRUE(Shown());
}

// Until the close button is used, a later launch shows the panel on every load without counting.
// Closing switches the counters on. Win, loss, win, loss leaves them at two each, and the next win
// makes three, which shows the panel and switches counting off again.
TEST_F(CrossPromoTest, LaterLaunchesShowItOnEveryLoadUntilClosedThenTheCountersBringItBack) {
    Launch(2);
    ASSERT_TRUE(Shown()) << "shown on the first level load of a second launch";
    Finish(true);
    EXPECT_TRUE(Shown()) << "and on the next";

    Tap("CloseButton");
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(Panel().StartCounters());
    Finish(true);
    Finish(false);
    Finish(true);
    Finish(false);
    EXPECT_FALSE(Shown());
    Finish(true);
    EXPECT_TRUE(Shown()) << "the third win since the close brings it back";
    EXPECT_FALSE(Panel().StartCounters());
    Finish(false);
    EXPECT_TRUE(Shown()) << "and from then on it shows on every load again";
}

// Two shows fall within one slide. The frames add up to 0.01 + 0.12 + 0.01 + 0.15 = 0.29 seconds,
// by which time the body must be at rest.
TEST_F(CrossPromoTest, ItSlidesInOnceEvenWhenShownAgainDuringTheSlide) {
    Launch(2);
    engine::RectTransform& body = *Panel().Parent();
    const float rest = 396;  // as authored
    // Resetting loads the level again and so begins a fresh slide, which the next frame catches at
    // its start.
    Game().ResetGame();
    Step(0.01);
    EXPECT_LT(body.AnchoredPosition().x, 0) << "it starts on the far side, off the screen";
    RunFor(0.12);
    const float mid = body.AnchoredPosition().x;
    Game().LevelLoaded();  // a second show during the slide
    Step(0.01);
    // A restart would throw the body back to a negative x, below the position saved halfway.
    EXPECT_GT(body.AnchoredPosition().x, mid) << "the slide goes on instead of starting over";
    RunFor(0.15);
    EXPECT_FLOAT_EQ(body.AnchoredPosition().x, rest);
    // Nothing may be left animating the body once it has arrived, or it could still be moved from
    // its resting place.
    EXPECT_FALSE(engine::TweenEngine::Current().IsTweening(engine::TweenId(body)));
}

TEST_F(CrossPromoTest, ItPlaysTheCurrentAdsVideoAndBothButtonsOpenItsStoreLink) {
    Launch(2);
    const TessalySDKSlim::AdConfiguration* ad = Panel().CurrentAd();
    ASSERT_NE(ad, nullptr);
    auto* video =
        engine::FindDeepChild(Panel().GetTransform(), "Video")->GetGameObject().GetComponent<engine::VideoPlayer>();
    EXPECT_EQ(video->Clip(), ad->VideoClip);
    // The video opens in real time, not in game time, so the wait uses a steady clock; the
    // ten-second limit turns a video that does not start into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!video->IsPlaying() && std::chrono::steady_clock::now() < deadline) Step();  // opened on its worker
    EXPECT_TRUE(video->IsPlaying());
    // Built once from the current ad, so both taps must open the link of that same ad.
    const std::string link = "market://details?id=" + ad->AndroidAppID;
    Tap("PlayButton");
    Tap("Video");
    EXPECT_EQ(OpenedUrls(), (std::vector<std::string>{link, link}));
    const std::vector<std::string> errors = test::Errors(Logs);
    // Opening the store also writes its link as an error line, one for each tap. Only those lines
    // are counted, so other errors do not affect this check.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "OpenStore: " + link), 2);
}

TEST_F(CrossPromoTest, OnATallPhoneItStaysOnScreenClearOfTheStartPromptAndTheLevelMap) {
    for (const engine::Vector2 screen : {engine::Vector2{1080, 1920}, engine::Vector2{1080, 2400}}) {
        SCOPED_TRACE(screen.y);
        // The screen size is set before the launch, so the scene is laid out for that size from
        // its first frame.
        UseHost({.Size = {static_cast<int>(screen.x), static_cast<int>(screen.y)}});
        Launch(2);
        RunFor(0.5);  // slid in
        const auto onScreen = [&](const std::string& path) {
            // The layout is brought up to date first, because the corners are read from its
            // result. Corners 0 and 2 are opposite each other, so their difference is the size of
            // the rectangle.
            Host()->Canvas().Layout();
            const auto c = static_cast<engine::RectTransform&>(app::FindObject(GetScene(), path)->GetTransform()).WorldCorners();
            return engine::Rect{engine::Vector2(c[0]), engine::Vector2(c[2]) - engine::Vector2(c[0])};
        };
        const engine::Rect body = onScreen("CrossPromo/Body");
        EXPECT_GE(body.Min.x, 0);
        EXPECT_GE(body.Min.y, 0);
        EXPECT_LE(body.Max().y, screen.y);
        for (const std::string other : {"Welcome/Root/StartPrompt", "PregameHUD/WorldMap"}) {
            const engine::Rect r = onScreen(other);
            // Clear means one rectangle lies wholly above or below the other; lying side by side
            // at the same height does not pass.
            EXPECT_TRUE(body.Min.y > r.Max().y || body.Max().y < r.Min.y) << other << " overlaps the panel";
        }
    }
}

// The device changes only after the launch, so the platform at the moment of the tap is what is
// tested. The link is still the market one with the Android id.
TEST_F(CrossPromoTest, AnIOSDeviceStillGetsTheAndroidLink) {
    test::FakeDevice phone;
    phone.PlatformValue = engine::RuntimePlatform::IOS;
    Launch(2);
    engine::DeviceInfo::SetCurrent(&phone);
    Tap("PlayButton");
    // Puts the fixture's device back, since the current device is a pointer to a local object.
    engine::DeviceInfo::SetCurrent(&Sdks()->Device);
    EXPECT_EQ(OpenedUrls(), (std::vector<std::string>{"market://details?id=" + Panel().CurrentAd()->AndroidAppID}));
}

using CrossPromoWithoutGame = test::GameFixture;

TEST_F(CrossPromoWithoutGame, WithNoGameManagerItSaysSoAndFollowsNoLevel) {
    using TessalySDKSlim::GameManagerV1::GameManagerBase;
    // The event is shared by the whole program, so the handlers already on it are counted first;
    // an equal count afterwards shows that the panel added none.
    const std::size_t loaded = GameManagerBase::OnLevelLoaded.Count();
    GetScene().CreateGameObject("CrossPromo").AddComponent<CrossPromoVid>();
    EXPECT_EQ(test::Errors(Logs),
              std::vector<std::string>{"CrossPromoVid: there is no game manager in the scene; the panel follows no level"});
    EXPECT_EQ(GameManagerBase::OnLevelLoaded.Count(), loaded);
}
