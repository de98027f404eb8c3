/*
 * Follows analytics calls from AnalyticsManager to the recorded Facebook, GameAnalytics and
 * AppsFlyer SDKs over simulated time. A test starts the services, moves the clock with Step or
 * RunFor, and compares the recorders' JSON lines, so field order and number format count as well.
 * Two waits shape the results: the launch event comes 2 s after start-up, or after the Firebase
 * ready signal when that service is enabled, and Facebook gets no events until its initialisation
 * has completed. Events raised before that are lost to Facebook, not queued.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ServicesFixture.h"
#include "config/RemoteSettingsManager.h"

using namespace TessalySDKSlim;
using Lines = std::vector<std::string>;
using test::Named;
using test::Since;

namespace {

// With the Firebase bit clear the launch event is timed from start-up; with it set, the manager
// waits for OnFirebaseInitialized first.
constexpr eAnalyticsServices k_WithoutFirebase = eAnalyticsServices::Facebook | eAnalyticsServices::GameAnalytics;

void WithoutFirebase(AnalyticsManager& a) { a.AnalyticsServices = k_WithoutFirebase; }

bool HasLaunchEvent(const engine::CallRecorder& facebook) {
    for (const std::string& line : test::Named(facebook, "LogAppEvent"))
        if (line.find(R"("name":"LogAppLaunchEvent")") != std::string::npos) return true;
    return false;
}

// The closing quote makes the match exact: "LevelStarted:LevelId:1" does not match an id ending in
// 10.
bool HasDesignEvent(const engine::CallRecorder& gameAnalytics, const std::string& id) {
    for (const std::string& line : test::Named(gameAnalytics, "AddDesignEvent"))
        if (line.find(R"("eventId":")" + id + "\"") != std::string::npos) return true;
    return false;
}

}  // namespace

using AnalyticsLaunchTest = test::ServicesFixture;

TEST_F(AnalyticsLaunchTest, TheLaunchEventGoesOutTwoSecondsAfterStartUpToEveryService) {
    Prefs().SetInt("GameLaunchCount", 6);  // this is the seventh launch
    Prefs().SetInt("TotalAttempts", 9);
    Prefs().SetInt("HighScoreLevel", 3);
    StartServices(WithoutFirebase);
    // 1.9 s and then 0.2 s put the two checks on either side of the 2 s delay.
    RunFor(1.9);
    EXPECT_FALSE(HasLaunchEvent(Sdks.Facebook.Record()));
    EXPECT_TRUE(Named(Sdks.AppsFlyer.Record(), "SendEvent").empty());
    RunFor(0.2);

    const std::string udid = Sdks.Device.UniqueIdentifier();
    // The text is compared character by character, including the three spaces before Installed
    // when no ids are set. GameLaunch is the stored 6 plus 1, and the stored best level 3 appears
    // as 4.
    const std::string details = "GameLaunch: 7 HighScoreLevel: 4 TotalAttempts: 9 TotalVideosWatched: 0 FbIds:   "
                                "Installed: 2024-03-10 12:00:00 (Days: 0) Name: Deflect Config: 0.1";
    EXPECT_TRUE(Logs.Contains("Services: LogAppLaunchEvent, " + details));
    // The best level is shifted in the details text but not in its own record.
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "LogAppEvent"),
              Lines{R"({"call":"LogAppEvent","name":"LogAppLaunchEvent","valueToSum":null,"parameters":{"LogAppLaunchEvent":")" +
                    details +
                    R"(","GameLaunchCount":7,"HighScoreLevel":3,"TotalAttempts":9,"TotalVideosWatched":0,"DateInstalled":"2024-03-10 12:00:00","FacebookAppIds":""}})"});
    // GameAnalytics has the launch count inside the event id and the stored attempts, 9, as the
    // value; AppsFlyer gets the count as the string "7".
    EXPECT_EQ(Named(Sdks.GameAnalytics.Record(), "AddDesignEvent"),
              Lines{R"({"call":"AddDesignEvent","eventId":"LogAppLaunchEvent:GameLaunchCount:7","value":9.0})"});
    EXPECT_EQ(Named(Sdks.AppsFlyer.Record(), "SendEvent"),
              Lines{R"({"call":"SendEvent","name":"app_launch","values":{"GameLaunchCount":"7"}})"});
    // Properties accumulate: the second call sends UDID again together with DateInstalled, so two
    // properties make two calls.
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "UpdateUserProperties"),
              (Lines{R"({"call":"UpdateUserProperties","properties":{"UDID":")" + udid + R"("}})",
                     R"({"call":"UpdateUserProperties","properties":{"UDID":")" + udid +
                         R"(","DateInstalled":"2024-03-10 12:00:00"}})"}));
    // Parentheses select the count constructor: the same SetUserId line, twice.
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "SetUserId"),
              Lines(2, R"({"call":"SetUserId","userId":")" + udid + R"("})"));

    RunFor(5);
    EXPECT_EQ(Named(Sdks.AppsFlyer.Record(), "SendEvent").size(), 1u) << "once per start";
}

struct LaunchSwitches {
    bool SendGameLaunchEvent;
    bool SendGameLaunchEventAppsFlyer;
    bool ExpectEvent;
    bool ExpectAppsFlyer;
};

class AnalyticsLaunchSwitchTest : public test::ServicesFixture,
                                  public ::testing::WithParamInterface<LaunchSwitches> {};

TEST_P(AnalyticsLaunchSwitchTest, TheSwitchesLeaveOutTheEventsButNeverTheProperties) {
    const LaunchSwitches s = GetParam();
    StartServices([&](AnalyticsManager& a) {
        WithoutFirebase(a);
        a.SendGameLaunchEvent = s.SendGameLaunchEvent;
        a.SendGameLaunchEventAppsFlyer = s.SendGameLaunchEventAppsFlyer;
    });
    RunFor(2.1);
    EXPECT_EQ(HasLaunchEvent(Sdks.Facebook.Record()), s.ExpectEvent);
    EXPECT_EQ(HasDesignEvent(Sdks.GameAnalytics.Record(), "LogAppLaunchEvent:GameLaunchCount:1"), s.ExpectEvent);
    EXPECT_EQ(Named(Sdks.AppsFlyer.Record(), "SendEvent").size(), s.ExpectAppsFlyer ? 1u : 0u);
    // UDID and DateInstalled still go out, one call each, also when both events are left out.
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "UpdateUserProperties").size(), 2u);
}

// The third case shows that SendGameLaunchEvent is the main switch: when it is false, AppsFlyer
// gets nothing even with its own switch on.
INSTANTIATE_TEST_SUITE_P(Switches, AnalyticsLaunchSwitchTest,
                         ::testing::Values(LaunchSwitches{true, true, true, true}, LaunchSwitches{true, false, true, false},
                                           LaunchSwitches{false, true, false, false}));

TEST_F(AnalyticsLaunchTest, WithTheFirebaseBitAndNoReadySignalNoLaunchEventAndNoPropertiesAreSent) {
    StartServices();  // all services, Firebase included
    // 5 s is well past the 2 s delay, so the silence comes from the missing ready signal and not
    // from too short a run.
    RunFor(5);
    EXPECT_FALSE(HasLaunchEvent(Sdks.Facebook.Record()));
    EXPECT_TRUE(Named(Sdks.GameAnalytics.Record(), "AddDesignEvent").empty());
    EXPECT_TRUE(Named(Sdks.AppsFlyer.Record(), "SendEvent").empty());
    EXPECT_TRUE(Named(Sdks.Facebook.Record(), "SetUserId").empty());
}

// An integration raising the ready signal: the launch event follows 2 s later, and the remote settings' timeout
// (3 s) reports the configuration version in use.
TEST_F(AnalyticsLaunchTest, AReadySignalSchedulesTheLaunchEventAndTheRemoteRefreshReportsTheConfigVersion) {
    AnalyticsManager& analytics = StartServices();
    Ready();
    // Clearing the log makes positions 0 and 1 below the first two lines written by the signal.
    Logs.Clear();
    analytics.OnFirebaseInitialized();
    EXPECT_EQ(Logs.Texts().at(0), "Firebase-OnFirebaseInitialized() Setting Crashlytics");
    EXPECT_EQ(Logs.Texts().at(1), "Firebase-OnFirebaseInitialized() Invoking OnFirebaseInitializedEvent");

    RunFor(1.9);
    EXPECT_FALSE(HasLaunchEvent(Sdks.Facebook.Record()));
    RunFor(0.2);
    EXPECT_TRUE(HasLaunchEvent(Sdks.Facebook.Record()));
    // Marks taken after the launch event: Since returns only what is recorded later, so the launch
    // calls stay out of the comparison.
    const std::size_t fb = Sdks.Facebook.Record().Calls().size();
    const std::size_t ga = Sdks.GameAnalytics.Record().Calls().size();
    // 2.1 s have passed since the signal, so this run ends at 3.1 s, just beyond the 3 s timeout.
    RunFor(1.0);

    const std::string udid = Sdks.Device.UniqueIdentifier();
    EXPECT_EQ(Since(Sdks.Facebook.Record(), fb),
              (Lines{R"({"call":"SetUserId","userId":")" + udid + R"("})",
                     R"({"call":"UpdateUserProperties","properties":{"UDID":")" + udid +
                         R"(","DateInstalled":"2024-03-10 12:00:00","ConfigVersion":"0.1"}})",
                     R"({"call":"LogAppEvent","name":"ConfigVersion","valueToSum":null,"parameters":{"Version":"0.1"}})"}));
    EXPECT_EQ(Since(Sdks.GameAnalytics.Record(), ga),
              (Lines{R"({"call":"SetCustomDimension01","value":"ConfigVersion_0.1"})",
                     R"({"call":"AddDesignEvent","eventId":"ConfigVersion_0.1","value":null})"}));
}

using AnalyticsFacebookTest = test::ServicesFixture;

TEST_F(AnalyticsFacebookTest, StartUpLogsTheInitialisationAndActivatesTheAppOnCompletion) {
    StartServices();
    // The first step records the Init request and the second its completion, which is what
    // triggers ActivateApp.
    Step();
    EXPECT_TRUE(Logs.Contains("FB INIT: False"));
    EXPECT_EQ(Since(Sdks.Facebook.Record(), 0), Lines{R"({"call":"Init"})"});
    Step();
    EXPECT_EQ(Since(Sdks.Facebook.Record(), 0),
              (Lines{R"({"call":"Init"})", R"({"call":"InitComplete"})", R"({"call":"ActivateApp"})"}));
}

TEST_F(AnalyticsFacebookTest, EventsBeforeTheInitialisationCompletesNeverReachFacebook) {
    AnalyticsManager& analytics = StartServices();
    Step();
    // Between Init and InitComplete the event is lost to Facebook alone. The completing step does
    // not bring it back, and the event raised after it is the first to arrive.
    analytics.LevelStarted();
    EXPECT_TRUE(Named(Sdks.Facebook.Record(), "LogAppEvent").empty());
    EXPECT_TRUE(HasDesignEvent(Sdks.GameAnalytics.Record(), "LevelStarted:LevelId:1")) << "the other services still get it";
    Step();
    EXPECT_TRUE(Named(Sdks.Facebook.Record(), "LogAppEvent").empty()) << "not replayed";
    analytics.LevelStarted();
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "LogAppEvent").size(), 1u);
}

TEST_F(AnalyticsFacebookTest, AnInitialisationCompletingAfterTheLaunchEventMissesItAndTheProperties) {
    StartServices(WithoutFirebase);
    // Taken out of the runtime, the SDK gets no updates, so its Init stays unanswered past the
    // launch event at 2 s. Put back, it completes within the next second, too late for the event
    // and the properties.
    GetRuntime().RemoveSystem(Sdks.Facebook);  // Facebook answers late
    RunFor(2.5);
    GetRuntime().AddSystem(Sdks.Facebook);
    RunFor(1.0);
    EXPECT_TRUE(Sdks.Facebook.IsInitialized());
    EXPECT_FALSE(HasLaunchEvent(Sdks.Facebook.Record()));
    EXPECT_TRUE(Named(Sdks.Facebook.Record(), "UpdateUserProperties").empty());
    EXPECT_TRUE(HasDesignEvent(Sdks.GameAnalytics.Record(), "LogAppLaunchEvent:GameLaunchCount:1"));
    EXPECT_EQ(Named(Sdks.AppsFlyer.Record(), "SendEvent").size(), 1u);
}

// A manager made after a scene reload finds the SDK initialised already; its events still reach Facebook.
TEST_F(AnalyticsFacebookTest, AnSdkInitialisedBeforeTheManagerStartsIsUsedAtOnce) {
    // The test makes the one Init call itself, with a callback that does nothing, and the step
    // completes it. The manager then has to skip Init but still activate the app.
    Sdks.Facebook.Init([] {});
    Step();
    AnalyticsManager& analytics = StartServices();
    Step();
    EXPECT_TRUE(Logs.Contains("FB INIT: True"));
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "Init").size(), 1u) << "no second initialisation";
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "ActivateApp").size(), 1u);
    analytics.LogRateUsEvent(std::string_view("Yes"));
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "LogAppEvent").size(), 1u);
}

TEST_F(AnalyticsFacebookTest, WithTheFacebookBitClearNothingIsSentToFacebook) {
    AnalyticsManager& analytics = StartServices([](AnalyticsManager& a) { a.AnalyticsServices = eAnalyticsServices::GameAnalytics; });
    RunFor(2.1);
    analytics.LevelStarted();
    analytics.SetProperty("Skin", "red");
    analytics.OnFirebaseRemotConfigUpdated(true);
    // The record is empty altogether, so not even Init was called.
    EXPECT_TRUE(Sdks.Facebook.Record().Calls().empty());
    EXPECT_TRUE(HasLaunchEvent(Sdks.Facebook.Record()) == false);
    EXPECT_TRUE(HasDesignEvent(Sdks.GameAnalytics.Record(), "LevelStarted:LevelId:1"));
}

TEST_F(AnalyticsFacebookTest, AUserPropertyKeepsItsFirstValueAndIsSentOnce) {
    AnalyticsManager& analytics = StartServices();
    Ready();
    analytics.SetProperty("Skin", "red");
    // The second value for Skin is ignored without a call, and the later Mode call still carries
    // red.
    analytics.SetProperty("Skin", "blue");
    analytics.SetProperty("Mode", "hard");
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "UpdateUserProperties"),
              (Lines{R"({"call":"UpdateUserProperties","properties":{"Skin":"red"}})",
                     R"({"call":"UpdateUserProperties","properties":{"Skin":"red","Mode":"hard"}})"}));
}

TEST_F(AnalyticsFacebookTest, AResumeActivatesTheAppOnlyOnceTheSdkIsInitialised) {
    AnalyticsManager& analytics = StartServices();
    // No step has run, so Facebook is not initialised and this resume is ignored. After Ready()
    // the count is 1 from the initialisation, and the second resume makes it 2.
    analytics.OnApplicationPause(false);
    EXPECT_TRUE(Named(Sdks.Facebook.Record(), "ActivateApp").empty());
    Ready();
    analytics.OnApplicationPause(false);
    EXPECT_EQ(Named(Sdks.Facebook.Record(), "ActivateApp").size(), 2u) << "initialisation, then the resume";
}

TEST_F(AnalyticsFacebookTest, PausingBeforeAnyServiceIsInitialisedOnlyWritesTheLogLine) {
    AnalyticsManager& analytics = StartServices();
    // No step has run yet, so even Facebook's Init is absent from the recorders.
    analytics.OnApplicationPause(true);
    EXPECT_TRUE(Logs.Contains("Analytics.LogEvent: OnApplicationPause True None 0 FirebaseParams: 0"));
    EXPECT_TRUE(Sdks.Facebook.Record().Calls().empty());
    EXPECT_TRUE(Sdks.GameAnalytics.Record().Calls().empty());
    EXPECT_TRUE(Sdks.AppsFlyer.Record().Calls().empty());
}

struct AppIdsCase {
    std::vector<std::string> Ids;
    std::string Expected;
};

class AnalyticsAppIdsTest : public test::ServicesFixture, public ::testing::WithParamInterface<AppIdsCase> {};

TEST_P(AnalyticsAppIdsTest, FacebookAppIdsAreTheFirstTwoJoinedByASpace) {
    Sdks.Facebook.SetAppIds(GetParam().Ids);
    AnalyticsManager& analytics = StartServices();
    EXPECT_EQ(analytics.GetFacebookAppIds(), GetParam().Expected);
}

// None, one, two and three ids: a single id gets no trailing space, and the third of three is
// dropped.
INSTANTIATE_TEST_SUITE_P(Ids, AnalyticsAppIdsTest,
                         ::testing::Values(AppIdsCase{{}, ""}, AppIdsCase{{"111"}, "111"}, AppIdsCase{{"111", "222"}, "111 222"},
                                           AppIdsCase{{"111", "222", "333"}, "111 222"}));

TEST_F(AnalyticsFacebookTest, TheLaunchDetailsNameTheFirstTwoFacebookIds) {
    Sdks.Facebook.SetAppIds({"111", "222", "333"});
    AnalyticsManager& analytics = StartServices();
    Step();
    // Matching the words on both sides checks that the ids stand between single spaces and that
    // 333 is left out.
    EXPECT_NE(analytics.m_GameLaunchDetails().find(" FbIds: 111 222 Installed: "), std::string::npos);
}
