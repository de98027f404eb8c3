/*
 * Checks that the store helpers turn an Android id into a market link, open it once and log it
 * with an analytics event, and that an empty id opens nothing. The two opening helpers share one
 * parameterised suite, which starts the services, calls the helper and reads the recorded calls
 * and logs. GetUrlStore builds the link alone and is tested without services.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Utils.h"
#include "support/ServicesFixture.h"

using namespace TessalySDKSlim;

struct StoreHelper {
    const char* name;
    std::function<void(std::string_view, std::string_view)> open;
    // The analytics category is kept apart from the name because they can differ: OpenUrlStore
    // reports as "OpenStoreURL".
    const char* category;
};

class StoreLinksTest : public test::ServicesFixture, public ::testing::WithParamInterface<StoreHelper> {};

TEST_P(StoreLinksTest, OpensTheAndroidStoreLinkAndReportsIt) {
    StartServices();
    Ready();
    GetParam().open("com.example.game", "id12345");
    // Comparing the whole list also proves that there was a single opening and that the iOS id had
    // no part in it.
    EXPECT_EQ(test::Named(Sdks.Url.Record(), "Open"),
              (std::vector<std::string>{R"({"call":"Open","url":"market://details?id=com.example.game"})"}));
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "OpenStore: market://details?id=com.example.game"));
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Info, std::string("Analytics.LogEvent: ") + GetParam().category +
                                                          " com.example.game None 0 FirebaseParams: 0"));
}

TEST_P(StoreLinksTest, AnEmptyAndroidIdOpensNothingEvenWithAnIosId) {
    StartServices();
    Ready();
    GetParam().open("", "id12345");
    EXPECT_TRUE(test::Named(Sdks.Url.Record(), "Open").empty());
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, std::string("Utils-") + GetParam().name + " GooglePlayId is Empty"));
}

INSTANTIATE_TEST_SUITE_P(Helpers, StoreLinksTest,
                         ::testing::Values(StoreHelper{"OpenUrlStore", Utils::OpenUrlStore, "OpenStoreURL"},
                                           StoreHelper{"OpenCrossPromoUrlStore", Utils::OpenCrossPromoUrlStore,
                                                       "OpenCrossPromoUrlStore"}),
                         [](const auto& helper) { return std::string(helper.param.name); });

TEST(GetUrlStoreTest, BuildsTheAndroidLinkOrAnEmptyTextWithAnError) {
    EXPECT_EQ(Utils::GetUrlStore("com.example.game", "id1"), "market://details?id=com.example.game");
    EXPECT_EQ(Utils::GetUrlStore("", "id1"), "");
}
