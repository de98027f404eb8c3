/*
 * Runs the ad facade and its debug panel on started services, and checks which switches let a
 * rewarded offer through. The panel tests call ShowTestSuite and read three things: whether the
 * panel's object is active, its ClickCounter and the number of reveal lines in the log. The
 * switches have to be set before the call under test, since its answer depends on them.
 */
#include <gtest/gtest.h>

#include "support/ServicesFixture.h"
#include "services/ads/AdsDebugButtons.h"
#include "services/ads/AdsManager.h"
#include "config/GameSettings.h"
#include "config/RemoteSettingsManager.h"
#include "core/Managers.h"

using namespace TessalySDKSlim;

class AdsManagerTest : public test::ServicesFixture {
protected:
    /// The debug panel on its own object, authored before it wakes.
    AdsDebugButtons& AddPanel(int clickCounterDefault = -1) {
        engine::GameObject& go = GetScene().CreateGameObject("AdsDebugPanel");
        // An active object would wake the panel as soon as it is added, before its count is set;
        // inactive, it wakes at SetActive(true) with clickCounterDefault in place.
        go.SetActive(false);
        auto& panel = go.AddComponent<AdsDebugButtons>();
        panel.ClickCounterDefault = clickCounterDefault;
        go.SetActive(true);
        return panel;
    }
    void EnableTestSuite(bool enabled) { Prefs().SetInt("IsTestSuiteEnabled", enabled ? 1 : 0); }
    bool Shown(const AdsDebugButtons& panel) const { return panel.GetGameObject().ActiveSelf(); }
    // The comparison is a bool that adds 1 for a line matching in full, so any change to the
    // logged text brings the count to 0.
    int Reveals() const {
        int count = 0;
        for (const std::string& line : Logs.Texts())
            count += line == "Analytics.LogEvent: TestSuite ShowingAdsDebugButtons None 0 FirebaseParams: 0";
        return count;
    }
};

TEST_F(AdsManagerTest, TheFacadeShowsNoAdsAndHasNoGlobalHubs) {
    StartServices();
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->IsInterstitialLoaded());
    ads->ShowInterstitial();
    EXPECT_FALSE(ads->IsInterstitialLoaded());
    EXPECT_EQ(AdsManager::RewardVideoEventsGlobal, nullptr);
    EXPECT_EQ(AdsManager::InterstitialEventsGlobal, nullptr);
    EXPECT_EQ(AdsManager::BannerEventsGlobal, nullptr);
}

TEST_F(AdsManagerTest, WithTheConstructionValuesTheFirstAllowedCallRevealsThePanel) {
    StartServices();
    EnableTestSuite(true);
    AdsDebugButtons& panel = AddPanel();
    EXPECT_FALSE(Shown(panel)) << "hidden on creation";
    EXPECT_EQ(panel.ClickCounter, -1);
    panel.ShowTestSuite();
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(panel.ClickCounter, -1);
    EXPECT_EQ(Reveals(), 1);
}

TEST_F(AdsManagerTest, WithAnAuthoredCountTheFifthCallRevealsAndTheCountStartsAgain) {
    StartServices();
    EnableTestSuite(true);
    AdsDebugButtons& panel = AddPanel(5);
    for (int call = 1; call <= 4; ++call) {
        panel.ShowTestSuite();
        EXPECT_FALSE(Shown(panel)) << "call " << call;
    }
    panel.ShowTestSuite();
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(panel.ClickCounter, 5);
    EXPECT_EQ(Reveals(), 1);
}

TEST_F(AdsManagerTest, WhenTheRemoteSwitchIsOffCallsOnlyWarnAndDoNotCount) {
    StartServices();
    EnableTestSuite(false);
    AdsDebugButtons& panel = AddPanel(5);
    // Six calls are one more than the count of 5, so the panel would have shown if blocked calls
    // were counted.
    for (int call = 0; call < 6; ++call) panel.ShowTestSuite();
    EXPECT_FALSE(Shown(panel));
    EXPECT_EQ(panel.ClickCounter, 5);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Warning, "AdsDebugPanel:ShowTestSuite(), Disabled by RemoteSettings"));
    EXPECT_EQ(Reveals(), 0);
}

TEST_F(AdsManagerTest, InsideAnAuthoringToolThePanelStaysVisibleAndIgnoresTheRemoteSwitch) {
    test::FakeDevice editor;
    editor.Editor = true;
    engine::DeviceInfo::SetCurrent(&editor);
    StartServices();
    EnableTestSuite(false);
    AdsDebugButtons& panel = AddPanel(2);
    EXPECT_TRUE(Shown(panel));
    panel.ShowTestSuite();
    panel.ShowTestSuite();
    // The device is put back before editor, a local, goes out of scope and leaves a dangling
    // pointer. The checks above are EXPECTs, which do not end the test, so this line is reached
    // even when one fails.
    engine::DeviceInfo::SetCurrent(&Sdks.Device);
    EXPECT_EQ(panel.ClickCounter, 2) << "revealed and reset";
    EXPECT_FALSE(Logs.ContainsPrefix("AdsDebugPanel:ShowTestSuite()"));
}

// Three inputs, then the expected result; the cases below fill them by position.
struct OfferCase {
    bool settingsAllow, adsEnabled, rewardVideosEnabled, available;
};

class RewardOfferTest : public test::ServicesFixture, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RewardOfferTest, IsAvailableOnlyWhenSettingsAndRemoteValuesAllowIt) {
    StartServices();
    const OfferCase& c = GetParam();
    ASSERT_NE(GameSettings::Instance(), nullptr);
    GameSettings::Instance()->General.RewardOffersEnabled = c.settingsAllow;
    FirebaseRemoteConfig& remote = Managers::Instance()->RemoteSettings->FirebaseRemoteConfig;
    remote.IsAdsEnabled.SetValue(c.adsEnabled);
    remote.IsRewardVideosEnabled.SetValue(c.rewardVideosEnabled);
    // The video is ready in each case, so a refused offer comes from the switches and not from a
    // missing video.
    EXPECT_TRUE(AdsManager::Instance()->IsRewardVideoReady());
    EXPECT_EQ(AdsManager::Instance()->IsRewardOfferAvailable(), c.available);
}

// One case has all three switches on; the others turn off one each, which shows that each switch
// blocks the offer alone.
INSTANTIATE_TEST_SUITE_P(Cases, RewardOfferTest,
                         ::testing::Values(OfferCase{true, true, true, true}, OfferCase{false, true, true, false},
                                           OfferCase{true, false, true, false}, OfferCase{true, true, false, false}));
