// The rate-us popup of the authored template on the services: when analytics' checks show it, what
// each answer reports and opens, and the feedback prompt's once-per-level rule.
#include <gtest/gtest.h>

#include <string>

#include "config/GameSettings.h"
#include "core/Managers.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Template.h"
#include "state/StorageKeys.h"
#include "support/LogChecks.h"
#include "support/ServicesFixture.h"
#include "ui/rateus/FeedbackPopupOpenLogic.h"
#include "ui/rateus/RateUsPopUp.h"

using namespace TessalySDKSlim;

namespace {

class RateUsPopUpTest : public test::ServicesFixture {
protected:
    /// The services, then the authored popup held by the registry's interaction manager, with the
    /// shipped rate-us settings (levels 6, 15 and 25 on completion).
    RateUsPopUp& Start() {
        StartServices();
        Ready();
        GameSettings& settings = *GameSettings::Instance();
        settings.RateUs.RateUsLevels = {6, 15, 25};
        settings.RateUs.RateUsPopupMode = ePopupMode::LevelComplete;
        auto popup = m_Content.LoadTemplate("templates/ui/RateUsPopup.json");
        // An ASSERT cannot be used here, as it returns nothing from a function that has to return
        // a reference.
        EXPECT_TRUE(popup) << "the authored popup loads";
        engine::GameObject& go = engine::Instantiate(GetScene(), *popup.Value);
        auto& interaction = GetScene().CreateGameObject("Interaction").AddComponent<InteractionManager>();
        interaction.RateUsPopup = go.GetComponent<RateUsPopUp>();
        // The level checks in analytics reach the popup through this registry entry, so without it
        // they would have nothing to show.
        Managers::Instance()->InteractionManager = &interaction;
        return *interaction.RateUsPopup;
    }
    AnalyticsManager& Analytics() { return *Managers::Instance()->Analytics; }

    engine::AssetStore m_Content{engine::AssetStore::DefaultRoot()};
};

struct OfferCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* Name;
    int StoredLevel;  // reported one higher
    ePopupMode Mode;
    // Chooses which analytics call the test makes, LevelCompleted or LevelLoaded. Whether that
    // moment counts depends on Mode.
    bool Completed;  // the check after a completion, else after a load
    bool RemoteSwitch;
    bool Shows;
};
// Lets a failure print the case's name; without it googletest prints the bytes of the struct.
inline void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.Name; }

class RateUsOfferTest : public RateUsPopUpTest, public testing::WithParamInterface<OfferCase> {};

TEST_P(RateUsOfferTest, ShowsOnAListedReportedLevelAtTheConfiguredMomentWhileTheRemoteSwitchIsOn) {
    const OfferCase& c = GetParam();
    RateUsPopUp& popup = Start();
    // Set after Start, which puts in LevelComplete for each test.
    GameSettings::Instance()->RateUs.RateUsPopupMode = c.Mode;
    GameSettings::Instance()->RateUs.SetIsRateUsEnabled(c.RemoteSwitch);
    Storage().SetCurrentLevel(c.StoredLevel);
    EXPECT_FALSE(popup.IsShowing());
    if (c.Completed)
        Analytics().LevelCompleted();
    else
        Analytics().LevelLoaded();
    EXPECT_EQ(popup.IsShowing(), c.Shows);
    // The log line and the popup must agree: a case that shows nothing must not log an offer
    // either. A stored 14, for example, is logged as level 15.
    EXPECT_EQ(Logs.Contains("RateUsPopUp: Showing rate us dialog on level: " + std::to_string(c.StoredLevel + 1)), c.Shows);
}

// The list holds reported levels, so a stored 5 or 14 matches 6 or 15 while a stored 6 gives 7 and
// does not. The other rows keep the listed level 6 and vary the moment, the mode or the remote
// switch.
INSTANTIATE_TEST_SUITE_P(
    Rule, RateUsOfferTest,
    testing::Values(OfferCase{"CompletingReportedSix", 5, ePopupMode::LevelComplete, true, true, true},
                    OfferCase{"LoadingReportedSix", 5, ePopupMode::LevelComplete, false, true, false},
                    OfferCase{"CompletingReportedSeven", 6, ePopupMode::LevelComplete, true, true, false},
                    OfferCase{"CompletingReportedFifteen", 14, ePopupMode::LevelComplete, true, true, true},
                    OfferCase{"RemoteSwitchOff", 5, ePopupMode::LevelComplete, true, false, false},
                    OfferCase{"LoadModeOnLoad", 5, ePopupMode::LevelLoad, false, true, true},
                    OfferCase{"LoadModeOnCompletion", 5, ePopupMode::LevelLoad, true, true, false}),
    [](const testing::TestParamInfo<OfferCase>& p) { return std::string(p.param.Name); });

struct AnswerCase {
    const char* Answer;
    // A pointer to member, because the table is built before any popup exists. The test applies it
    // to the popup it has just started.
    engine::Ref<engine::Button> RateUsPopUp::*Button;
    bool OpensTheStore;
};
inline void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.Answer; }

class RateUsAnswerTest : public RateUsPopUpTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(RateUsAnswerTest, EachAnswerIsLoggedAndReportedAndClosesThePopup) {
    const AnswerCase& c = GetParam();
    RateUsPopUp& popup = Start();
    // Shown directly, without the level, mode and switch checks, since the answers do not depend
    // on how the popup came up.
    popup.ShowRateUs();
    ASSERT_TRUE(popup.IsShowing());
    const std::string answer = c.Answer;
    // Start-up may already have recorded calls. Counting from this mark leaves just those made by
    // the answer.
    const std::size_t mark = Sdks.GameAnalytics.Record().Calls().size();
    (popup.*c.Button)->OnClick().Invoke();

    EXPECT_FALSE(popup.IsShowing());
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Info, "RateUsPopUp: Player clicked on " + answer));
    EXPECT_TRUE(Logs.Contains("Analytics.LogEvent: RateUs " + answer + " None 0 FirebaseParams: 0"));
    // The expected record is put together from raw string pieces around the answer. For "Later"
    // the event id reads RateUs:Later:None.
    std::vector<std::string> reported{R"({"call":"AddDesignEvent","eventId":"RateUs:)" + answer + R"(:None","value":0.0})"};
    if (c.OpensTheStore)
        reported.push_back(R"({"call":"AddDesignEvent","eventId":"OpenStoreURL:org.example.test:None","value":0.0})");
    // The whole list is compared, so an extra event, a missing one or a changed order fails. Yes
    // must give two entries, No and Later one.
    EXPECT_EQ(test::Since(Sdks.GameAnalytics.Record(), mark), reported) << "the answer, then the store link it opened";
    const std::vector<std::string> opened = test::Named(Sdks.Url.Record(), "Open");
    // The two answers that do not open the store must leave the list of opened links empty.
    EXPECT_EQ(opened, c.OpensTheStore
                          ? std::vector<std::string>{R"({"call":"Open","url":"market://details?id=org.example.test"})"}
                          : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Buttons, RateUsAnswerTest,
                         testing::Values(AnswerCase{"Yes", &RateUsPopUp::ButtonYes, true},
                                         AnswerCase{"No", &RateUsPopUp::ButtonNo, false},
                                         AnswerCase{"Later", &RateUsPopUp::ButtonLater, false}),
                         [](const testing::TestParamInfo<AnswerCase>& p) { return std::string(p.param.Answer); });

TEST_F(RateUsPopUpTest, YesWithoutAStoreIdStillReportsAndClosesAndOnlyTheStoreOpenerComplains) {
    RateUsPopUp& popup = Start();
    // Cleared after Start, so the popup is set up as usual and the id is missing only when the
    // store is to be opened.
    GameSettings::Instance()->General.GooglePlayId = "";
    popup.ShowRateUs();
    popup.ButtonYes->OnClick().Invoke();
    EXPECT_FALSE(popup.IsShowing());
    EXPECT_TRUE(Logs.Contains("Analytics.LogEvent: RateUs Yes None 0 FirebaseParams: 0"));
    EXPECT_TRUE(test::Named(Sdks.Url.Record(), "Open").empty());
    // Exactly one error is expected. The popup itself must add none, and it has already reported
    // and closed as with a valid id.
    EXPECT_EQ(test::Errors(Logs), std::vector<std::string>{"Utils-OpenUrlStore GooglePlayId is Empty"});
}

TEST_F(RateUsPopUpTest, WithoutACanvasItLogsTheOfferShowsNothingAndAnAnswerOnlyReports) {
    RateUsPopUp& popup = Start();
    // The object is fetched before the reference is cleared, as the popup offers no way to it
    // afterwards. It lets the test see that the canvas stays hidden.
    engine::GameObject& canvas = popup.CanvasRoot->GetGameObject();
    popup.CanvasRoot = {};
    Storage().SetCurrentLevel(5);
    Analytics().LevelCompleted();
    EXPECT_TRUE(Logs.Contains("RateUsPopUp: Showing rate us dialog on level: 6"));
    EXPECT_FALSE(canvas.ActiveSelf());
    // The button's handler does not hang on the canvas, so the answer is still reported, and
    // without a canvas to hide this must pass quietly.
    popup.ButtonNo->OnClick().Invoke();
    EXPECT_TRUE(Logs.Contains("Analytics.LogEvent: RateUs No None 0 FirebaseParams: 0"));
    EXPECT_FALSE(canvas.ActiveSelf());
}

TEST_F(RateUsPopUpTest, ItsClickHandlersAreOnTheButtonsOnlyWhileItIsEnabled) {
    RateUsPopUp& popup = Start();
    const auto listeners = [&] {
        return std::vector<std::size_t>{popup.ButtonYes->OnClick().ListenerCount(), popup.ButtonNo->OnClick().ListenerCount(),
                                        popup.ButtonLater->OnClick().ListenerCount()};
    };
    EXPECT_EQ(listeners(), (std::vector<std::size_t>{1, 1, 1}));
    popup.SetEnabled(false);
    EXPECT_EQ(listeners(), (std::vector<std::size_t>{0, 0, 0}));
    popup.SetEnabled(true);
    // Back to one listener each, not two: a handler added twice would report a single click twice.
    EXPECT_EQ(listeners(), (std::vector<std::size_t>{1, 1, 1}));
}

TEST_F(RateUsPopUpTest, AnInteractionManagerWithoutAPopupLeavesTheChecksQuiet) {
    Start();
    // The manager stays registered and only its popup reference is emptied, so the check gets as
    // far as the missing popup and must stop there without an error.
    Managers::Instance()->InteractionManager->RateUsPopup = {};
    Storage().SetCurrentLevel(5);
    Analytics().LevelCompleted();
    EXPECT_FALSE(Logs.Contains("RateUsPopUp: Showing rate us dialog on level: 6"));
    EXPECT_TRUE(test::Errors(Logs).empty());
}

TEST_F(RateUsPopUpTest, TheFeedbackRuleOpensOncePerListedLevelInARow) {
    StartServices();
    Ready();
    FeedbackPopupOpenBasicLogic logic;
    // These numbers are compared with the stored level as it is. Storing 3 matches the listed 3,
    // unlike the rate-us list, which holds levels reported one higher.
    logic.OpenOnLevels = {3, 6};
    const auto askOn = [&](int level) {
        Storage().SetCurrentLevel(level);
        return logic.ShouldOpen();
    };
    EXPECT_TRUE(askOn(3));
    EXPECT_FALSE(askOn(3)) << "asked again on the same level";
    EXPECT_FALSE(askOn(4)) << "not a listed level";
    // The refusal on level 4 left the remembered level at 3, so 3 is still taken as already asked.
    EXPECT_FALSE(askOn(3)) << "an unlisted level in between does not count";
    // Opening on 6 replaces the remembered 3. The next question on 3 then differs from the
    // remembered level and opens again, so the rule blocks repeats in a row and not a level for
    // good.
    EXPECT_TRUE(askOn(6));
    EXPECT_TRUE(askOn(3)) << "another listed level was answered in between";
    EXPECT_EQ(Prefs().GetInt(StorageKeys::FeedbackPopupLastLevelShown), 3) << "kept in the preference store";
}

}  // namespace
