// The splash at start-up: its timeline on the construction defaults, when it shows at all, and the
// references it looks up itself.
#include <gtest/gtest.h>

#include <string>

#include "core/Managers.h"
#include "core/SplashScreenManager.h"
#include "platform/assets/Template.h"
#include "platform/sdk/Device.h"
#include "platform/tween/TweenEngine.h"
#include "support/GameFixture.h"
#include "support/ServicesFixture.h"

using namespace TessalySDKSlim;

namespace {

/// A splash as the scene holds it: the canvas, its background (inactive until shown) and the logo
/// inside it; `fields` are the manager's authored fields.
std::string SplashJson(const std::string& fields) {
    // `fields` lands right after the type's value, so it must be empty or begin with a comma, as
    // `, "ShowSplash": true` does. The background is written inactive, so finding it active later
    // shows that the manager turned it on.
    return R"({"name": "Splash", "components": [{"type": "SplashScreenManager")" + fields + R"(}],
      "children": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
        {"name": "SplashBackground", "active": false, "rect": {}, "components": [{"type": "UIImage"}], "children": [
          {"name": "SplashLogo", "rect": {}, "components": [{"type": "UIImage"}]}]}]}]})";
}
// Appended after other fields, hence the leading comma. The paths start at the manager's own
// object, whose child is Canvas.
const std::string k_Linked = R"(, "m_SplashCanvas": "Canvas", "m_SplashBackground": "Canvas/SplashBackground",
                                "m_SplashLogo": "Canvas/SplashBackground/SplashLogo")";

class SplashScreenTest : public test::GameFixture {
protected:
    // This body runs before the members are destroyed, so the global device pointer is cleared
    // while Device still exists and is not left dangling for the next test.
    ~SplashScreenTest() override { engine::DeviceInfo::SetCurrent(nullptr); }

    SplashScreenManager& Build(const std::string& fields) {
        auto parsed = engine::ParseTemplate(engine::Json::parse(SplashJson(fields)), "test", engine::AssetStore::Current());
        engine::GameObject& go = engine::Instantiate(GetScene(), *parsed);
        auto& splash = *go.GetComponent<SplashScreenManager>();
        // The lists belong to the manager and go with it: no unsubscribing needed, nor possible after the scene went.
        splash.OnSplashScreenShownStart.Subscribe([this] { Heard.push_back("start"); });
        splash.OnSplashScreenShownFinished.Subscribe([this] { Heard.push_back("finished"); });
        // These are looked up by name and not through the manager's fields, so a test that leaves
        // the fields empty can still watch the same objects.
        Canvas = &engine::FindDeepChild(go.GetTransform(), "Canvas")->GetGameObject();
        Background = engine::FindDeepChild(go.GetTransform(), "SplashBackground")->GetGameObject().GetComponent<engine::UIImage>();
        Logo = engine::FindDeepChild(go.GetTransform(), "SplashLogo")->GetGameObject().GetComponent<engine::UIImage>();
        return splash;
    }
    /// Runs the clock on to `seconds` after the splash was built, in steps of a hundredth.
    void RunTo(double seconds) {
        // The half-step margin absorbs rounding in the summed clock: from 0.02, RunTo(0.03) takes
        // one step because 0.025 is below 0.03, then stops because 0.035 is not. Times are
        // absolute, so a target already passed steps nothing.
        for (; m_Clock + 0.005 < seconds; m_Clock += 0.01) Step(0.01);
    }
    using Names = std::vector<std::string>;

    Names Heard;
    engine::GameObject* Canvas = nullptr;
    engine::UIImage* Background = nullptr;
    engine::UIImage* Logo = nullptr;
    test::FakeDevice Device;

private:
    double m_Clock = 0;
};

// Checks sit just before and just after an event to pin its time: 0.02 and 0.03 for the start
// callback, 3.37 and 3.38 for the finish point, 4.62 and 4.64 for the end. IsFinished and the
// "finished" callback are separate moments: the flag turns true about 1.25 s before the callback
// comes.
TEST_F(SplashScreenTest, OnTheDefaultsTheLogoThenTheBackgroundFadeAndItEndsAtFourPointSixTwoFiveSeconds) {
    SplashScreenManager& splash = Build(R"(, "ShowSplash": true)" + k_Linked);
    EXPECT_FALSE(splash.IsFinished);
    EXPECT_TRUE(Background->GetGameObject().ActiveSelf()) << "the background shows at once";
    RunTo(0.02);
    EXPECT_TRUE(Heard.empty());
    RunTo(0.03);
    EXPECT_EQ(Heard, Names{"start"});

    RunTo(1.02);
    EXPECT_FLOAT_EQ(Logo->Alpha(), 1) << "the logo waits its delay after the start callback";
    RunTo(1.9);
    // 1.9 is midway between 1.02 and 2.78, where the logo is still opaque and already gone. Strict
    // bounds hold here whatever the curve of the fade.
    EXPECT_GT(Logo->Alpha(), 0);
    EXPECT_LT(Logo->Alpha(), 1);
    RunTo(2.78);
    EXPECT_FLOAT_EQ(Logo->Alpha(), 0);

    RunTo(3.37);
    EXPECT_FALSE(splash.IsFinished);
    EXPECT_FLOAT_EQ(Background->Alpha(), 1) << "the background waits for the finish point";
    RunTo(3.38);
    EXPECT_TRUE(splash.IsFinished) << "finished halfway through the background's fade, which starts here";
    RunTo(4.0);
    EXPECT_GT(Background->Alpha(), 0);
    EXPECT_LT(Background->Alpha(), 1);

    RunTo(4.62);
    EXPECT_TRUE(Canvas->ActiveSelf());
    EXPECT_EQ(Heard, Names{"start"});
    RunTo(4.64);
    EXPECT_FLOAT_EQ(Background->Alpha(), 0);
    EXPECT_FALSE(Canvas->ActiveSelf()) << "the canvas goes when the splash ends";
    EXPECT_EQ(Heard, (Names{"start", "finished"}));
    RunTo(6);
    EXPECT_EQ(Heard, (Names{"start", "finished"})) << "once per start-up";
}

// Editor picks which of the two switches counts. Each row sets the switches to opposite values, so
// a manager that read the wrong one would fail every row.
struct ShowCase {
    const char* Name;
    bool Editor;
    bool ShowSplash;
    bool ShowSplashOnEditor;
    bool Shows;
};

class SplashShowsTest : public SplashScreenTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(SplashShowsTest, ShowsOnADeviceOrInAnAuthoringToolWhenItsSwitchIsOn) {
    const ShowCase& c = GetParam();
    Device.Editor = c.Editor;
    // The device has to be current before Build, because the manager decides while it is
    // instantiated: the checks after Build run without a step in between.
    engine::DeviceInfo::SetCurrent(&Device);
    SplashScreenManager& splash = Build(std::string(R"(, "ShowSplash": )") + (c.ShowSplash ? "true" : "false") +
                                        R"(, "ShowSplashOnEditor": )" + (c.ShowSplashOnEditor ? "true" : "false") +
                                        k_Linked);
    EXPECT_EQ(splash.IsFinished, !c.Shows);
    EXPECT_EQ(Background->GetGameObject().ActiveSelf(), c.Shows);
    RunTo(6);
    EXPECT_TRUE(splash.IsFinished);
    EXPECT_EQ(Heard, (c.Shows ? Names{"start", "finished"} : Names{})) << "a splash that does not show calls back nothing";
    // The canvas is turned off by the end of a shown splash. One that never shows leaves it
    // active, with its background still inactive inside it.
    EXPECT_EQ(Canvas->ActiveSelf(), !c.Shows);
}

INSTANTIATE_TEST_SUITE_P(Switches, SplashShowsTest,
                         testing::Values(ShowCase{"DeviceOn", false, true, false, true},
                                         ShowCase{"DeviceOff", false, false, true, false},
                                         ShowCase{"EditorOn", true, false, true, true},
                                         ShowCase{"EditorOff", true, true, false, false}),
                         [](const testing::TestParamInfo<ShowCase>& p) { return std::string(p.param.Name); });

TEST_F(SplashScreenTest, AKillOfAllTweensEndsTheSplashAtOnce) {
    SplashScreenManager& splash = Build(R"(, "ShowSplash": true)" + k_Linked);
    RunTo(0.5);
    // At 0.5 s the start callback has been heard and the logo is still waiting. The kill runs the
    // ending inside the call, with no further step, but skips the finish point on the way.
    GetRuntime().Tweens().KillAll();
    EXPECT_FALSE(Canvas->ActiveSelf());
    EXPECT_EQ(Heard, (Names{"start", "finished"}));
    EXPECT_FALSE(splash.IsFinished) << "the finish point was never reached";
}

TEST_F(SplashScreenTest, OnlyTheFirstMissingReferenceIsFoundAndASplashWithoutImagesKeepsItsTiming) {
    // The link fields are left out, so the manager has to search. The delay of 0.2, the logo's 0.2
    // and half of the background's 0.2 put the finish point at 0.5 s, between the checks at 0.49
    // and 0.51.
    SplashScreenManager& splash = Build(R"(, "ShowSplash": true, "LogoFadeDelay": 0.2, "LogoFadeDuration": 0.2,
                                           "BackgroundFadeDuration": 0.2)");
    EXPECT_FALSE(Background->GetGameObject().ActiveSelf()) << "the canvas was found, the images were not";
    RunTo(0.49);
    EXPECT_FALSE(splash.IsFinished);
    EXPECT_EQ(Heard, Names{"start"});
    RunTo(0.51);
    EXPECT_TRUE(splash.IsFinished) << "the finish point stays where the fades would have put it";
    EXPECT_EQ(Heard, (Names{"start", "finished"})) << "with no background to fade the splash ends there";
    EXPECT_FALSE(Canvas->ActiveSelf()) << "the canvas it found goes";
    EXPECT_FLOAT_EQ(Logo->Alpha(), 1) << "the logo was not found, so nothing faded it";
}

TEST_F(SplashScreenTest, TheRegistryTakesTheSplashBeneathItWhenItsFieldIsEmpty) {
    engine::GameObject& registry = GetScene().CreateGameObject("Managers");
    registry.SetActive(false);
    auto& managers = registry.AddComponent<Managers>();
    auto& splash = GetScene().CreateGameObject("Splash", &registry.GetTransform()).AddComponent<SplashScreenManager>();
    // Reset runs once the splash exists beneath the registry, or there would be nothing to find.
    // The registry is inactive here, so the search has to reach into an inactive object.
    managers.Reset();
    EXPECT_EQ(managers.SplashScreen.Get(), &splash);
}

}  // namespace
