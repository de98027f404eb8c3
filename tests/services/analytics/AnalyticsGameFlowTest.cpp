#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ManagerScene.h"
#include "support/ServicesFixture.h"

using namespace TessalySDKSlim;
using test::Named;

// The game flow reaches the outside services through analytics: the real game manager, storage and remote
// settings under the registry, as the main scene holds them.
class AnalyticsGameFlowTest : public test::ServicesFixture {
protected:
    void Build() {
        M = test::ManagerScene::Build(GetScene(), [](test::ManagerScene& m) {
            m.Analytics->AnalyticsServices = eAnalyticsServices::Facebook | eAnalyticsServices::GameAnalytics;
        });
        Step();
        Step();
    }
    /// The Facebook event names, in order.
    std::vector<std::string> FacebookEvents() const {
        std::vector<std::string> names;
        for (const engine::OrderedJson& call : Sdks.Facebook.Record().CallsNamed("LogAppEvent")) names.push_back(call["name"]);
        return names;
    }
    engine::OrderedJson LastFacebookParameters() const {
        return Sdks.Facebook.Record().CallsNamed("LogAppEvent").back()["parameters"];
    }
    test::ManagerScene M;
};

TEST_F(AnalyticsGameFlowTest, APlayedLevelReportsStartAndCompletionWithTheResumedLevel) {
    Build();
    M.Game->LevelStarted();
    M.Game->LevelCompleted();
    EXPECT_EQ(FacebookEvents(), (std::vector<std::string>{"LevelStarted", "LevelCompleted"}));
    EXPECT_EQ(LastFacebookParameters()["LevelId"], "2") << "the stored level 1, reported zero-based";
    EXPECT_EQ(Named(Sdks.GameAnalytics.Record(), "AddProgressionEvent"),
              (std::vector<std::string>{R"({"call":"AddProgressionEvent","status":"Start","progression":"2"})",
                                        R"({"call":"AddProgressionEvent","status":"Complete","progression":"2"})"}));
}

TEST_F(AnalyticsGameFlowTest, AContinueReportsTheContinuesUsedAndTheRemoteAllowance) {
    Build();
    M.Game->LevelStarted();
    M.Game->GameOver();  // a continue is still offered: no event
    EXPECT_EQ(FacebookEvents(), std::vector<std::string>{"LevelStarted"});
    M.Game->LevelContinue();
    EXPECT_EQ(FacebookEvents().back(), "LevelContinued");
    EXPECT_EQ(LastFacebookParameters()["MaxContinueAmount"], 1);
    EXPECT_EQ(LastFacebookParameters()["CurrContinueAmount"], 1);
    M.Game->GameOver();  // the one continue is used up
    EXPECT_EQ(FacebookEvents().back(), "LevelFailed");
    EXPECT_EQ(LastFacebookParameters()["GameOverSessionAttempts"], 1);
}
