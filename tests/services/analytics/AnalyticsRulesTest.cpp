#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/ServicesFixture.h"

using namespace TessalySDKSlim;
using Lines = std::vector<std::string>;
using test::Named;
using test::Since;

namespace {
// Reads the last LogAppEvent only, so one must have been recorded before the call. The text keeps
// the order in which entries were added: Act, k, f, b in a later test is not alphabetical.
std::string Parameters(const engine::CallRecorder& facebook) {
    return facebook.CallsNamed("LogAppEvent").back()["parameters"].dump();
}
}  // namespace

using AnalyticsRulesTest = test::ServicesFixture;

// The label decides the shape of the first entry. Exactly "None" gives category to action,
// {"Cat":"Act"}; other text gives action to label, so "7" becomes {"Act":"7"}. The match is
// case-sensitive, which is why "none" and "NONE" are treated as real labels.
TEST_F(AnalyticsRulesTest, TheFirstFacebookEntryDependsOnALabelOfExactlyNone) {
    AnalyticsManager& analytics = StartServices();
    Ready();
    struct Case {
        std::string Label;
        std::string First;
    };
    for (const Case& c : {Case{"None", R"({"Cat":"Act"})"}, Case{"none", R"({"Act":"none"})"},
                          Case{"NONE", R"({"Act":"NONE"})"}, Case{"7", R"({"Act":"7"})"}}) {
        analytics.LogEvent("Cat", "Act", c.Label, 0, {});
        EXPECT_EQ(Parameters(Sdks.Facebook.Record()), c.First) << c.Label;
    }
}

TEST_F(AnalyticsRulesTest, TheFirstEntryOfAKeyWinsAndRecordsWithoutAValueAreLeftOut) {
    AnalyticsManager& analytics = StartServices();
    Ready();
    // A record that has a key but no value set has none of its three kind flags on, and that is
    // what keeps it out of the event.
    kv unset;
    unset.key = "Unset";
    // The label "L" puts Act:L in first, so the later record with key Act loses to it, as the
    // second k loses to the first. The bool goes out as the text "True", while 0.5f is exact in
    // binary and prints as 0.5.
    analytics.LogEvent("Cat", "Act", "L", 0,
                       {analytics.kv("Act", "shadowed"), analytics.kv("k", 1), analytics.kv("k", 2), unset,
                        analytics.kv("f", 0.5f), analytics.kv("b", true)});
    EXPECT_EQ(Parameters(Sdks.Facebook.Record()), R"({"Act":"L","k":1,"f":0.5,"b":"True"})");

    // With the label "None" the first entry takes the key Cat instead, so the Cat record is
    // dropped and the Act record, whose key is now free, is kept.
    analytics.LogEvent("Cat", "Act", "None", 0, {analytics.kv("Cat", "shadowed"), analytics.kv("Act", "kept")});
    EXPECT_EQ(Parameters(Sdks.Facebook.Record()), R"({"Cat":"Act","Act":"kept"})");
}

TEST_F(AnalyticsRulesTest, OnlyTheLaunchEventCarriesAValueToGameAnalytics) {
    AnalyticsManager& analytics = StartServices();
    Ready();
    // The integer 5 reaches GameAnalytics as 5.0, and the event id is category, action and label
    // joined by colons.
    analytics.LogEvent("Cat", "Act", "L", 5, {});
    EXPECT_EQ(Named(Sdks.GameAnalytics.Record(), "AddDesignEvent").back(),
              R"({"call":"AddDesignEvent","eventId":"Cat:Act:L","value":5.0})");
}

// One setting of the zero-based flag with the numbers expected for a stored level of 0 and a best
// level of 1. Label is the current level as text, because event ids and progression names are
// strings.
struct LevelShiftCase {
    bool ZeroBased;
    std::string Label;
    int CurrentLevel;
    int HighScoreLevel;
};

class AnalyticsLevelShiftTest : public test::ServicesFixture, public ::testing::WithParamInterface<LevelShiftCase> {};

TEST_P(AnalyticsLevelShiftTest, ReportedLevelsAreTheStoredOnesPlusOneWhileZeroBased) {
    const LevelShiftCase c = GetParam();
    // The flag is set through the start-up callback, so it is in place before LevelStarted builds
    // its event.
    AnalyticsManager& analytics = StartServices([&](AnalyticsManager& a) { a.IsCurrentLevelZeroBased = c.ZeroBased; });
    Ready();
    Storage().SetCurrentLevel(0);  // the best level stays at its default, 1
    analytics.LevelStarted();
    const engine::OrderedJson event = Sdks.Facebook.Record().CallsNamed("LogAppEvent").back();
    // LevelId is compared as text and the two levels below as numbers; JSON keeps "1" and 1 apart,
    // so a change of type fails here too.
    EXPECT_EQ(event["parameters"]["LevelId"], c.Label);
    EXPECT_EQ(event["parameters"]["CurrentLevel"], c.CurrentLevel);
    EXPECT_EQ(event["parameters"]["HighScoreLevel"], c.HighScoreLevel);
    EXPECT_EQ(Sdks.GameAnalytics.Record().CallsNamed("AddDesignEvent").back()["eventId"], "LevelStarted:LevelId:" + c.Label);
    EXPECT_EQ(Sdks.GameAnalytics.Record().CallsNamed("AddProgressionEvent").back()["progression"], c.Label);
}

// With the shift on, stored 0 and 1 are reported as 1 and 2; with it off they go out unchanged as
// 0 and 1.
INSTANTIATE_TEST_SUITE_P(Shift, AnalyticsLevelShiftTest,
                         ::testing::Values(LevelShiftCase{true, "1", 1, 2}, LevelShiftCase{false, "0", 0, 1}));

// A record holds at most one kind at a time: each setter must drop the previous flag and also
// reset the previous value. After SetValueLong(3) the earlier text is empty, and after
// SetValueDouble(0.25) the long is back to 0. Clearing touches the value and its kind but not the
// key.
TEST(AnalyticsParameterRecord, SettersKeepOneKindAndClearingKeepsTheKey) {
    kv record;
    EXPECT_FALSE(record.IsString || record.IsLong || record.IsDouble);
    record.key = "k";
    record.SetValueString("text");
    record.SetValueLong(3);
    EXPECT_TRUE(record.IsLong);
    EXPECT_FALSE(record.IsString);
    EXPECT_EQ(record.valueString, "");
    record.SetValueDouble(0.25);
    EXPECT_TRUE(record.IsDouble);
    EXPECT_FALSE(record.IsLong);
    EXPECT_EQ(record.valueLong, 0);
    record.ClearValues();
    EXPECT_FALSE(record.IsString || record.IsLong || record.IsDouble);
    EXPECT_EQ(record.valueDouble, 0);
    EXPECT_EQ(record.key, "k");
}

// The overload chosen by the argument type fixes the kind: an int becomes a long, a float a
// double, and a bool the text "True" or "False" rather than a kind of its own.
TEST_F(AnalyticsRulesTest, ParameterFactoriesPickTheKindFromTheValue) {
    AnalyticsManager& analytics = StartServices();
    const kv text = analytics.kv("a", "literal");
    const kv number = analytics.kv("b", 7);
    const kv ratio = analytics.kv("c", 1.5f);
    const kv flag = analytics.kv("d", false);
    EXPECT_TRUE(text.IsString);
    // In C++ a string literal converts to bool more readily than to a string class, so without a
    // closer overload this call would store "True".
    EXPECT_EQ(text.valueString, "literal") << "a literal is text, not a bool";
    EXPECT_TRUE(number.IsLong);
    EXPECT_EQ(number.valueLong, 7);
    EXPECT_TRUE(ratio.IsDouble);
    // 1.5 has an exact binary form, so widening the float to double loses nothing and plain
    // equality works.
    EXPECT_EQ(ratio.valueDouble, 1.5);
    EXPECT_TRUE(flag.IsString);
    EXPECT_EQ(flag.valueString, "False");
    // The three later factory calls would have changed this key if the factories handed out one
    // shared record.
    EXPECT_EQ(text.key, "a") << "each factory returns its own copy";
}

// On an editor device LevelStarted writes its log line and sends no event of its own, yet the
// progression call after it still goes out. The remote-config hook is not held back: it adds three
// Facebook calls and two GameAnalytics calls.
TEST_F(AnalyticsRulesTest, InsideAnAuthoringToolOnlyTheLogLineAndTheFollowUpsRun) {
    test::FakeDevice editor;
    editor.Editor = true;
    AnalyticsManager& analytics = StartServices();
    Ready();
    // The device is switched only after start-up, so the services come up as usual and the counts
    // taken next exclude the start-up calls.
    engine::DeviceInfo::SetCurrent(&editor);
    const std::size_t fb = Sdks.Facebook.Record().Calls().size();
    const std::size_t ga = Sdks.GameAnalytics.Record().Calls().size();
    analytics.LevelStarted();
    analytics.OnFirebaseRemotConfigUpdated(false);
    // The current device is held by pointer, so it must be put back before the local editor device
    // is destroyed.
    engine::DeviceInfo::SetCurrent(&Sdks.Device);
    EXPECT_TRUE(Logs.ContainsPrefix("Analytics.LogEvent: LevelStarted LevelId 1 0"));
    // The first line comes from LevelStarted and the other two from the hook. Its design event has
    // a null value, unlike events sent through LogEvent, which carry a number.
    EXPECT_EQ(Since(Sdks.GameAnalytics.Record(), ga),
              (Lines{R"({"call":"AddProgressionEvent","status":"Start","progression":"1"})",
                     R"({"call":"SetCustomDimension01","value":"ConfigVersion_0.1"})",
                     R"({"call":"AddDesignEvent","eventId":"ConfigVersion_0.1","value":null})"}));
    EXPECT_EQ(Since(Sdks.Facebook.Record(), fb).size(), 3u) << "the remote-config hook: user id, properties, event";
}

// No frame is stepped here, so AppsFlyer has not started; the callbacks still write to its log,
// unlike events, which wait for the start.
TEST_F(AnalyticsRulesTest, AttributionCallbacksAreWrittenToTheAttributionLogUnderTheirTags) {
    AnalyticsManager& analytics = StartServices();
    analytics.OnConversionDataSuccess("{\"af_status\":\"Organic\"}");
    analytics.OnConversionDataFail("timeout");
    analytics.OnAppOpenAttribution("link");
    analytics.OnAppOpenAttributionFailure("bad link");
    EXPECT_EQ(Named(Sdks.AppsFlyer.Record(), "Log"),
              (Lines{R"({"call":"Log","tag":"didReceiveConversionData","message":"{\"af_status\":\"Organic\"}"})",
                     R"({"call":"Log","tag":"didReceiveConversionDataWithError","message":"timeout"})",
                     R"({"call":"Log","tag":"onAppOpenAttribution","message":"link"})",
                     R"({"call":"Log","tag":"onAppOpenAttributionFailure","message":"bad link"})"}));
}

// The early event is dropped, not queued: after the step and a second send, exactly one SendEvent
// is recorded. A queue would give two.
TEST_F(AnalyticsRulesTest, AttributionEventsAreDroppedUntilAppsFlyerHasStarted) {
    AnalyticsManager& analytics = StartServices();
    analytics.LogAppsFlyerEvent("ad_show", {{"Place", "Home"}});
    EXPECT_TRUE(Sdks.AppsFlyer.Record().Calls().empty());
    Step();
    analytics.LogAppsFlyerEvent("ad_show", {{"Place", "Home"}});
    EXPECT_EQ(Named(Sdks.AppsFlyer.Record(), "SendEvent").size(), 1u);
}

// AppsFlyer starts with the settings' key and the store id of the running platform; the key never shows.
class AnalyticsAppsFlyerTest : public test::ServicesFixture {
protected:
    // Writes a settings file under the data folder and points the asset store at it; the tests
    // call it before StartServices so that the manager starts from it. The argument is a list of
    // JSON members without braces. It must not be empty, because the text before it ends in a
    // comma.
    void UseSettings(const std::string& general) {
        const std::filesystem::path assets = DataFolder() / "assets";
        std::filesystem::create_directories(assets);
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete on disk before UseAssets runs.
        std::ofstream(assets / "GameSettings.json")
            << R"({"$type": "GameSettings", "General": {"IsDebugEnabled": true, )" + general + "}}";
        UseAssets(assets);
    }
};

TEST_F(AnalyticsAppsFlyerTest, StartsWithTheKeyAndTheAndroidIdOffIOS) {
    UseSettings(R"("AppsFlyerId": "dev-key-0123456789", "AppStoreId": "id42", "GooglePlayId": "org.example.deflect")");
    AnalyticsManager& analytics = StartServices();
    Step();
    EXPECT_TRUE(analytics.IsAppsFlyerEnabled());
    EXPECT_TRUE(Logs.Contains("AppsFlyer: iOS app id: id42, Android app id: org.example.deflect"));
    // Counting from 0 takes in the whole start-up, so the order of debug flag, init and start is
    // checked, as is the absence of other calls. The record keeps only the last four characters of
    // the key.
    EXPECT_EQ(Since(Sdks.AppsFlyer.Record(), 0),
              (Lines{R"({"call":"SetIsDebug","debug":false})",
                     R"({"call":"InitSdk","devKey":"****6789","appId":"org.example.deflect","hasReceiver":true})",
                     R"({"call":"StartSdk"})"}));
    // The manager registers itself as the receiver, which is how the conversion callbacks come to
    // it.
    EXPECT_EQ(Sdks.AppsFlyer.Receiver(), &analytics);
}

// The iOS device is set before start-up because the app id is chosen when InitSdk is called,
// during the step.
TEST_F(AnalyticsAppsFlyerTest, OnIOSTheAppStoreIdIsUsed) {
    UseSettings(R"("AppsFlyerId": "dev-key-0123456789", "AppStoreId": "id42", "GooglePlayId": "org.example.deflect")");
    test::FakeDevice phone;
    phone.PlatformValue = engine::RuntimePlatform::IOS;
    engine::DeviceInfo::SetCurrent(&phone);
    StartServices();
    Step();
    engine::DeviceInfo::SetCurrent(&Sdks.Device);
    EXPECT_EQ(Sdks.AppsFlyer.Record().CallsNamed("InitSdk").at(0)["appId"], "id42");
}

// A missing key turns the enabled flag off but does not stop the start: InitSdk and StartSdk are
// still called.
TEST_F(AnalyticsAppsFlyerTest, StartsEvenWithoutAKey) {
    AnalyticsManager& analytics = StartServices();  // the spine settings configure no key
    Step();
    EXPECT_FALSE(analytics.IsAppsFlyerEnabled());
    EXPECT_EQ(Sdks.AppsFlyer.Record().CallsNamed("InitSdk").at(0)["devKey"], "");
    EXPECT_EQ(Named(Sdks.AppsFlyer.Record(), "StartSdk").size(), 1u);
}

// The field reads either as a number or as a name. The number 48 is the GameAnalytics and Facebook
// flags combined.
TEST_F(AnalyticsRulesTest, TheEnabledServicesAreAuthoredAsBitsOrByName) {
    AnalyticsManager& analytics = StartServices();
    struct Case {
        std::string Json;
        eAnalyticsServices Expected;
    };
    for (const Case& c : {Case{R"({"AnalyticsServices": 48})", eAnalyticsServices::GameAnalytics | eAnalyticsServices::Facebook},
                          Case{R"({"AnalyticsServices": "Facebook"})", eAnalyticsServices::Facebook},
                          Case{R"({"AnalyticsServices": "ALL"})", eAnalyticsServices::ALL}}) {
        const engine::Json json = engine::Json::parse(c.Json);
        engine::Fields reader = engine::Fields::Reader(json, "test", "");
        // The same manager is read into three times, so a read must replace the old flags: after
        // 48, the name "Facebook" has to clear the GameAnalytics bit.
        analytics.Describe(reader);
        EXPECT_EQ(analytics.AnalyticsServices, c.Expected) << c.Json;
    }
    // Runs after the loop, while the flags are still those of the last case, ALL.
    EXPECT_TRUE(analytics.IsFacebookAnalyticsEnabled() && analytics.IsGameAnalyticsEnabled() &&
                analytics.IsFirebaseAnalyticsEnabled() && analytics.IsGoogleAnalyticsEnabled());
}

// The GameAnalytics bit guards its initialisation and design events, not the progression calls, so
// LevelStarted and LevelFailed still produce one each.
TEST_F(AnalyticsRulesTest, ProgressionEventsGoToGameAnalyticsEvenWithItsBitClear) {
    AnalyticsManager& analytics = StartServices([](AnalyticsManager& a) { a.AnalyticsServices = eAnalyticsServices::Facebook; });
    Ready();
    analytics.LevelStarted();
    analytics.LevelFailed();
    // Counting from 0 includes start-up, so an initialisation call would show up as an extra line.
    EXPECT_EQ(Since(Sdks.GameAnalytics.Record(), 0),
              (Lines{R"({"call":"AddProgressionEvent","status":"Start","progression":"1"})",
                     R"({"call":"AddProgressionEvent","status":"Fail","progression":"1"})"}))
        << "no initialisation and no design events";
}
