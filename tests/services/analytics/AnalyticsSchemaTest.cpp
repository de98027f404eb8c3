/*
 * Checks, operation by operation, exactly what the analytics manager sends to Facebook,
 * GameAnalytics and AppsFlyer. A table pairs each operation with the JSON lines expected from the
 * three services, and one test runs the whole table on a single manager whose stored state is set
 * beforehand. The recorders accumulate, so calls are counted before an operation and only the
 * newer ones are compared. The numbers in the table come from that stored state, so the two must
 * change together. Two further tests cover the log lines and an operation that sends nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ServicesFixture.h"

using namespace TessalySDKSlim;
using Lines = std::vector<std::string>;
using test::Named;
using test::Since;

namespace {

// What one operation must hand to each outside service, as the stand-ins record it.
struct SchemaCase {
    // Used only to name the failing case in the test output.
    std::string Operation;
    std::function<void(AnalyticsManager&)> Call;
    // Lines are listed in the order of the calls. An empty list is a check in itself: that service
    // must receive nothing.
    Lines Facebook;
    Lines GameAnalytics;
    Lines AppsFlyer;
};

// The four members shared by the level events, in sending order. There is no comma at either end,
// so the text around it has to supply them. The levels are the stored 4 and 6 plus one.
const std::string k_LevelRecords = R"("CurrentScore":30,"HighScore":40,"CurrentLevel":5,"HighScoreLevel":7)";

// The second argument is the inside of the parameters object; the braces are added here. Both
// texts are pasted in unescaped, so quotes within a value must already be escaped.
std::string FacebookEvent(const std::string& name, const std::string& parameters) {
    return R"({"call":"LogAppEvent","name":")" + name + R"(","valueToSum":null,"parameters":{)" + parameters + "}}";
}
// The value is fixed at 0.0, so this fits only events logged with a value of zero.
std::string Design(const std::string& id) { return R"({"call":"AddDesignEvent","eventId":")" + id + R"(","value":0.0})"; }
// The progression is fixed at "5", the reported form of the stored level 4.
std::string Progression(const std::string& status) {
    return R"({"call":"AddProgressionEvent","status":")" + status + R"(","progression":"5"})";
}
std::string AppsFlyerEvent(const std::string& name, const std::string& values) {
    return R"({"call":"SendEvent","name":")" + name + R"(","values":{)" + values + "}}";
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The lambdas capture nothing and take the manager as an argument, which keeps the
// table free of any one fixture.
const std::vector<SchemaCase>& SchemaCases() {
    // Some differences between entries are deliberate checks. LevelContinued has no progression
    // line. Resuming records ActivateApp after its event, pausing does not. LogLevelProgress
    // passes a LevelId of 99, which loses to the 5 already in the event. Both ad operations send
    // AppsFlyer two events, the specific one first. For a reward video Facebook gets "True" where
    // AppsFlyer gets "true", while a banner uses lower case for both.
    static const std::vector<SchemaCase> cases = {
        {"LevelStarted", [](AnalyticsManager& a) { a.LevelStarted(); },
         {FacebookEvent("LevelStarted", R"("LevelId":"5",)" + k_LevelRecords + R"(,"CurrentLevelAttempts":2)")},
         {Design("LevelStarted:LevelId:5"), Progression("Start")},
         {}},
        {"LevelCompleted", [](AnalyticsManager& a) { a.LevelCompleted(); },
         {FacebookEvent("LevelCompleted", R"("LevelId":"5",)" + k_LevelRecords + R"(,"CurrentLevelAttempts":2)")},
         {Design("LevelCompleted:LevelId:5"), Progression("Complete")},
         {}},
        {"LevelFailed", [](AnalyticsManager& a) { a.LevelFailed(); },
         {FacebookEvent("LevelFailed", R"("LevelId":"5",)" + k_LevelRecords +
                                           R"(,"GameOverSessionAttempts":1,"TotalAttempts":9,"CurrentLevelAttempts":2)")},
         {Design("LevelFailed:LevelId:5"), Progression("Fail")},
         {}},
        {"LevelContinued", [](AnalyticsManager& a) { a.LevelContinued(); },
         {FacebookEvent("LevelContinued",
                        R"("LevelId":"5",)" + k_LevelRecords + R"(,"MaxContinueAmount":2,"CurrContinueAmount":0)")},
         {Design("LevelContinued:LevelId:5")},
         {}},
        {"LogRateUsEvent(text)", [](AnalyticsManager& a) { a.LogRateUsEvent(std::string_view("Later")); },
         {FacebookEvent("RateUs", R"("RateUs":"Later")")}, {Design("RateUs:Later:None")}, {}},
        {"LogRateUsEvent(bool)", [](AnalyticsManager& a) { a.LogRateUsEvent(true); },
         {FacebookEvent("RateUs", R"("RateUs":"True")")}, {Design("RateUs:True:None")}, {}},
        {"LogOpenUrlEvent", [](AnalyticsManager& a) { a.LogOpenUrlEvent(); },
         {FacebookEvent("OpenUrlAppPage", R"("OpenUrlAppPage":"None")")}, {Design("OpenUrlAppPage:None:None")}, {}},
        {"pause", [](AnalyticsManager& a) { a.OnApplicationPause(true); },
         {FacebookEvent("OnApplicationPause", R"("OnApplicationPause":"True")")},
         {Design("OnApplicationPause:True:None")},
         {}},
        {"resume", [](AnalyticsManager& a) { a.OnApplicationPause(false); },
         {FacebookEvent("OnApplicationPause", R"("OnApplicationPause":"False")"), R"({"call":"ActivateApp"})"},
         {Design("OnApplicationPause:False:None")},
         {}},
        {"LogLevelProgress", [](AnalyticsManager& a) { a.LogLevelProgress({a.kv("Stage", 2), a.kv("LevelId", 99)}); },
         {FacebookEvent("LogLevelProgress", R"("LevelId":"5","Stage":2)")}, {Design("LogLevelProgress:LevelId:5")}, {}},
        {"LogOpenFromNotification", [](AnalyticsManager& a) { a.LogOpenFromNotification("daily"); },
         {FacebookEvent("LogOpenFromNotification", R"("LogOpenFromNotification":"daily")")},
         {Design("LogOpenFromNotification:daily:None")},
         {}},
        {"LogBannerShownSuccess", [](AnalyticsManager& a) { a.LogBannerShownSuccess("Home"); },
         {FacebookEvent("ad_show", R"("banner":"true","Type":"banner","Place":"Home","Success":"true")")},
         {Design("ad_show:banner:true")},
         {AppsFlyerEvent("ad_banner", R"("Network":"ironSource","Place":"Home")"),
          AppsFlyerEvent("ad_show", R"("Network":"ironSource","Type":"banner","Place":"Home","Success":"true")")}},
        {"LogRewardVideoShownSuccess", [](AnalyticsManager& a) { a.LogRewardVideoShownSuccess("ReviveRewardVideo"); },
         {FacebookEvent("ad_show", R"("rewardVideo":"True","Type":"reward","Place":"ReviveRewardVideo","Success":"True")")},
         {Design("ad_show:rewardVideo:True")},
         {AppsFlyerEvent("ad_reward", R"("Network":"ironSource","Place":"ReviveRewardVideo")"),
          AppsFlyerEvent("ad_show", R"("Network":"ironSource","Type":"reward","Place":"ReviveRewardVideo","Success":"true")")}},
        {"test suite shown", [](AnalyticsManager& a) { a.LogEvent("TestSuite", "ShowingAdsDebugButtons", "None", 0, {}); },
         {FacebookEvent("TestSuite", R"("TestSuite":"ShowingAdsDebugButtons")")},
         {Design("TestSuite:ShowingAdsDebugButtons:None")},
         {}},
    };
    return cases;
}

}  // namespace

// Stored state chosen so that every value is distinct: level 4 (reported 5), best level 6 (reported 7).
class AnalyticsSchemaTest : public test::ServicesFixture {
protected:
    // Starts the services and then stores the state the table relies on. The three attempt
    // counters are 1, 2 and 9, so swapping any two of them in an event changes the expected text.
    AnalyticsManager& StartWithState() {
        AnalyticsManager& analytics = StartServices();
        Ready();
        StorageManager& s = Storage();
        s.SetGameOverSessionAttempts(1);
        // Levels are stored counting from zero here, so 4 is reported as 5 and the best level 6 as
        // 7.
        s.SetCurrentLevel(4);
        s.SetHighScoreLevel(6);
        s.SetCurrentLevelAttempts(2);
        s.SetTotalAttempts(9);
        s.SetCurrentScore(30);
        s.SetHighScore(40);
        // Written straight to the preferences under its key; LevelContinued reports it under the
        // same name.
        Prefs().SetInt("MaxContinueAmount", 2);
        return analytics;
    }
};

// All cases share one manager and run in table order, so an operation that changed the stored
// state would break later ones. For instance, LevelFailed still expects level 5 after
// LevelCompleted has run.
TEST_F(AnalyticsSchemaTest, EveryOperationSendsItsNamesKeysTypesAndOrderToEachService) {
    AnalyticsManager& analytics = StartWithState();
    for (const SchemaCase& c : SchemaCases()) {
        const std::size_t fb = Sdks.Facebook.Record().Calls().size();
        const std::size_t ga = Sdks.GameAnalytics.Record().Calls().size();
        const std::size_t af = Sdks.AppsFlyer.Record().Calls().size();
        c.Call(analytics);
        // These checks do not stop the test, so one broken operation is reported by name and the
        // rest of the table still runs.
        EXPECT_EQ(Since(Sdks.Facebook.Record(), fb), c.Facebook) << c.Operation;
        EXPECT_EQ(Since(Sdks.GameAnalytics.Record(), ga), c.GameAnalytics) << c.Operation;
        EXPECT_EQ(Since(Sdks.AppsFlyer.Record(), af), c.AppsFlyer) << c.Operation;
    }
}

// The count is of the records passed along with the event. LevelFailed has seven: the four shared
// level values and three attempt counters. LevelId is not among them because it travels as action
// and label, and RateUs has no records at all.
TEST_F(AnalyticsSchemaTest, EachEventWritesOneLogLineWithItsRecordCount) {
    AnalyticsManager& analytics = StartWithState();
    // Drops the start-up lines, so the whole log can be compared and a second line per event would
    // fail.
    Logs.Clear();
    analytics.LevelFailed();
    // The explicit string_view matters: a bare literal would pick the bool overload and report
    // "True".
    analytics.LogRateUsEvent(std::string_view("No"));
    EXPECT_EQ(Logs.Texts(), (Lines{"Analytics.LogEvent: LevelFailed LevelId 5 0 FirebaseParams: 7",
                                   "Analytics.LogEvent: RateUs No None 0 FirebaseParams: 0"}));
}

// The level events only: no level event reaches AppsFlyer, and LevelLoaded sends nothing.
TEST_F(AnalyticsSchemaTest, LevelLoadedSendsNoEvent) {
    AnalyticsManager& analytics = StartWithState();
    // Counted after start-up, so the calls made while the services came up do not hide or fake a
    // new one.
    const std::size_t fb = Sdks.Facebook.Record().Calls().size();
    const std::size_t ga = Sdks.GameAnalytics.Record().Calls().size();
    analytics.LevelLoaded();
    EXPECT_TRUE(Since(Sdks.Facebook.Record(), fb).empty());
    EXPECT_TRUE(Since(Sdks.GameAnalytics.Record(), ga).empty());
}
