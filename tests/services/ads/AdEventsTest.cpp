/*
 * Checks how the ad event hubs keep, copy and raise their lists of callbacks. A test subscribes
 * recording lambdas made by the fixture, calls the hub's raising methods and compares m_Calls with
 * the expected lines, so both which callbacks ran and their order are tested. Later tests copy
 * lists between hubs with InjectCallBacks and rebuild them with ResetCallbacks; the placement in a
 * line is that of the hub that raised it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads/AdEvents.h"
#include "services/ads/AdsManager.h"

using namespace TessalySDKSlim;
using Calls = std::vector<std::string>;

// Remembers every callback as "<name>:<placement>[:<argument>]", in the order they ran.
class AdEventsTest : public ::testing::Test {
protected:
    // The lambda copies name, since it runs after this call has returned, but reaches m_Calls
    // through this, so it must not run once the fixture is gone.
    auto Named(std::string name) {
        return [this, name](const std::string& placement) { m_Calls.push_back(name + ":" + placement); };
    }
    // ToString() itself holds a colon: code 508 with Timeout gives "fail:ReviveRewardVideo:508 :
    // Timeout".
    auto NamedFailure(std::string name) {
        return [this, name](const std::string& placement, const IAdNetworkError& error) {
            m_Calls.push_back(name + ":" + placement + ":" + error.ToString());
        };
    }
    auto NamedClose(std::string name) {
        return [this, name](const std::string& placement, bool success) {
            m_Calls.push_back(name + ":" + placement + ":" + (success ? "true" : "false"));
        };
    }
    Calls m_Calls;
};

TEST_F(AdEventsTest, AFreshHubHasNoPlacementAndRaisingItsEmptyListsDoesNothing) {
    BannerEvents banner;
    InterstitialEvents interstitial;
    RewardVideoEvents reward;
    EXPECT_EQ(banner.PlacementId, "None");
    EXPECT_EQ(interstitial.PlacementId, "None");
    EXPECT_EQ(reward.PlacementId, "None");
    const IAdNetworkError error(3, "No fill");
    banner.OnShown();
    banner.OnFailed(error);
    interstitial.OnShownFailed(error);
    reward.OnClosed(true);
    reward.OnFailed(error);
    EXPECT_TRUE(banner.ShownEvent.Empty());
}

// Success is subscribed before open, yet open is raised first: raising decides the order between
// lists, and subscribing only the order within one list.
TEST_F(AdEventsTest, EveryRaiseCallsItsListInOrderWithThePlacementFirst) {
    RewardVideoEvents reward;
    reward.PlacementId = "ReviveRewardVideo";
    reward.SuccessEvent.Subscribe(Named("success-a"));
    reward.SuccessEvent.Subscribe(Named("success-b"));
    reward.OpenEvent.Subscribe(Named("open"));
    reward.CloseEvent.Subscribe(NamedClose("close"));
    reward.FailEvent.Subscribe(NamedFailure("fail"));
    reward.OnOpened();
    reward.OnSuccess();
    reward.OnClosed(true);
    reward.OnFailed(IAdNetworkError(508, "Timeout"));
    EXPECT_EQ(m_Calls, (Calls{"open:ReviveRewardVideo", "success-a:ReviveRewardVideo", "success-b:ReviveRewardVideo",
                              "close:ReviveRewardVideo:true", "fail:ReviveRewardVideo:508 : Timeout"}));

    BannerEvents banner;
    banner.DestroyedEvent.Subscribe(Named("destroyed"));
    banner.HiddenEvent.Subscribe(Named("hidden"));
    banner.OnHidden();
    banner.OnDestroyed();
    InterstitialEvents interstitial;
    interstitial.OpenEvent.Subscribe(Named("open"));
    interstitial.CloseEvent.Subscribe(Named("close"));
    interstitial.ShownEvent.Subscribe(Named("shown"));
    interstitial.OnOpened();
    interstitial.OnShownSuccess();
    interstitial.OnClosed();
    // m_Calls still holds the five reward lines from above, so only the last five entries belong
    // to these two hubs.
    EXPECT_EQ(Calls(m_Calls.end() - 5, m_Calls.end()),
              (Calls{"hidden:None", "destroyed:None", "open:None", "shown:None", "close:None"}));
}

TEST_F(AdEventsTest, InjectAppendsOrReplacesEveryListButNeverThePlacement) {
    BannerEvents global;
    global.PlacementId = "Global";
    global.ShownEvent.Subscribe(Named("global-shown"));
    global.FailedEvent.Subscribe(NamedFailure("global-failed"));

    BannerEvents hub;
    hub.PlacementId = "Home";
    hub.ShownEvent.Subscribe(Named("own-shown"));
    // The hub's own callback stays first and the injected one follows; FailedEvent, empty until
    // now, gains the global one. They report Home, the placement of the hub that raises.
    hub.InjectCallBacks(&global);
    hub.OnShown();
    hub.OnFailed(IAdNetworkError(1, "x"));
    EXPECT_EQ(m_Calls, (Calls{"own-shown:Home", "global-shown:Home", "global-failed:Home:1 : x"}));

    m_Calls.clear();
    // Passing false replaces: the list held own-shown and global-shown, and now holds global-shown
    // once.
    hub.InjectCallBacks(&global, false);
    hub.OnShown();
    EXPECT_EQ(m_Calls, (Calls{"global-shown:Home"})) << "the hub's own callbacks are dropped";
    EXPECT_EQ(hub.PlacementId, "Home");
}

TEST_F(AdEventsTest, ResetTakesOverTheGlobalSubscribersAddsTheRequestersAndSetsThePlacement) {
    RewardVideoEvents global;
    global.SuccessEvent.Subscribe(Named("global-success"));
    RewardVideoEvents request;
    request.SuccessEvent.Subscribe(Named("stale"));
    // The old list is dropped first, so stale never runs; then come the global callbacks and after
    // them the given ones.
    request.ResetCallbacks(&global, Named("success"), Named("open"), NamedClose("close"), NamedFailure("fail"),
                           "MultiplyCoinRewardVideo");
    request.OnSuccess();
    request.OnOpened();
    request.OnClosed(false);
    request.OnFailed(IAdNetworkError(2, "y"));
    EXPECT_EQ(m_Calls, (Calls{"global-success:MultiplyCoinRewardVideo", "success:MultiplyCoinRewardVideo",
                              "open:MultiplyCoinRewardVideo", "close:MultiplyCoinRewardVideo:false",
                              "fail:MultiplyCoinRewardVideo:2 : y"}));
}

TEST_F(AdEventsTest, ResetWithPlacementNoneKeepsThePreviousPlacementAndAnEmptyGlobalLeavesOnlyTheGivenCallbacks) {
    InterstitialEvents global;
    InterstitialEvents request;
    request.PlacementId = "LevelEnd";
    request.CloseEvent.Subscribe(Named("stale"));
    // Leaving out the close callback does not keep the old one: CloseEvent ends up empty, and
    // OnClosed adds no line. The omitted placement leaves LevelEnd in place.
    request.ResetCallbacks(&global, Named("shown"));
    EXPECT_EQ(request.PlacementId, "LevelEnd");
    request.OnShownSuccess();
    request.OnClosed();
    EXPECT_EQ(m_Calls, (Calls{"shown:LevelEnd"}));
}

// The ad manager's global hubs are none in this build; preparing a request from one must not fail.
TEST_F(AdEventsTest, ResetFromNoGlobalHubKeepsOnlyTheGivenCallbacks) {
    ASSERT_EQ(AdsManager::BannerEventsGlobal, nullptr);
    BannerEvents request;
    request.ShownEvent.Subscribe(Named("stale"));
    request.ResetCallbacks(AdsManager::BannerEventsGlobal.get(), Named("shown"), {}, {}, Named("destroyed"), "Bottom");
    request.OnShown();
    request.OnDestroyed();
    request.OnHidden();
    EXPECT_EQ(m_Calls, (Calls{"shown:Bottom", "destroyed:Bottom"}));
    // A null source in append mode leaves the lists as they were, so the one shown callback
    // remains.
    request.InjectCallBacks(nullptr);
    EXPECT_EQ(request.ShownEvent.Count(), 1u);
}

TEST_F(AdEventsTest, AHubInjectedIntoItselfDoublesItsListsSafely) {
    BannerEvents hub;
    hub.ShownEvent.Subscribe(Named("shown"));
    hub.InjectCallBacks(&hub);
    hub.OnShown();
    EXPECT_EQ(m_Calls, (Calls{"shown:None", "shown:None"}));
    // Source and target are the same list here, so emptying the target before reading the source
    // would lose both entries; the count has to stay 2.
    hub.InjectCallBacks(&hub, false);
    EXPECT_EQ(hub.ShownEvent.Count(), 2u);
}

TEST_F(AdEventsTest, UnsubscribingATokenRemovesTheCallbackAlsoWhereItWasInjected) {
    RewardVideoEvents global;
    const auto token = global.OpenEvent.Subscribe(Named("open"));
    RewardVideoEvents request;
    request.InjectCallBacks(&global);
    // The token came from global, yet it also identifies the injected copy. Removing it from
    // request leaves global's list alone, so the two raises give one line, not two.
    request.OpenEvent.Unsubscribe(token);
    global.OnOpened();
    request.OnOpened();
    EXPECT_EQ(m_Calls, (Calls{"open:None"}));
}

TEST(IAdNetworkError, CarriesItsCodeAndDescription) {
    const IAdNetworkError error(508, "Timeout");
    EXPECT_EQ(error.getCode(), 508);
    EXPECT_EQ(error.getErrorCode(), 508);
    EXPECT_EQ(error.getDescription(), "Timeout");
    EXPECT_EQ(error.ToString(), "508 : Timeout");
}
