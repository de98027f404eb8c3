/*
 * Feeds JSON text to a small settings record and checks which fields change, what is logged and
 * how the record prints. Init first loads the values of the game configuration and then lays the
 * text over them, while SetJson applies text alone. Reading and printing both go through Describe,
 * so a field takes part only if it is listed there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/RemoteSettingsGameData.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/log/Log.h"

using namespace TessalySDKSlim;
using engine::CaptureSink;

namespace {

// A game's settings record: three fields filled from the game configuration.
class TuningSettings final : public GameDataRemoteSettingsBase {
public:
    void LoadFromGameConfiguration() override {
        // Counts the calls, so that the tests can tell one load from several; the assignments
        // below would hide a repeat.
        ++Loads;
        Speed = 2.5f;
        Lives = 3;
        Title = "Deflect";
    }
    // Loads is left out on purpose of the test: it is bookkeeping and must not show up in the
    // printed JSON.
    void Describe(engine::Fields& f) override { f("Speed", Speed)("Lives", Lives)("Title", Title)("Levels", Levels); }

    float Speed = 0;
    int Lives = 0;
    std::string Title;
    std::vector<int> Levels{1, 2};
    int Loads = 0;
};

}  // namespace

class GameDataRemoteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        engine::Log::SetEnabled(true);
    }
};

TEST_F(GameDataRemoteSettingsTest, InitLoadsTheConfigurationThenOverwritesOnlyTheFieldsInTheText) {
    TuningSettings settings;
    // Lives goes from 3 to 5, and the list is replaced by [7], not appended to {1, 2}.
    settings.Init(R"({"Lives": 5, "Levels": [7]})");
    EXPECT_EQ(settings.Loads, 1);
    EXPECT_EQ(settings.Lives, 5);
    EXPECT_EQ(settings.Levels, std::vector<int>{7});
    EXPECT_EQ(settings.Speed, 2.5f) << "absent from the text: keeps its value";
    EXPECT_EQ(settings.Title, "Deflect");

    TuningSettings plain;
    plain.Init();
    EXPECT_EQ(plain.Loads, 1);
    EXPECT_EQ(plain.Lives, 3);
}

TEST_F(GameDataRemoteSettingsTest, BadTextIsReportedAndChangesNothing) {
    // Covers a cut-off object, plain words, valid JSON that is not an object, empty text, a number
    // beyond the range of double and nesting 100,000 levels deep.
    const std::vector<std::string> badTexts = {"{\"Lives\": 5", "not json", "[1, 2]", "42", "",
                                               "{\"Lives\": 1e999}", std::string(100'000, '[')};
    for (const std::string& text : badTexts) {
        // A new record for each text keeps one failure from hiding the next.
        TuningSettings settings;
        settings.LoadFromGameConfiguration();
        CaptureSink log;
        settings.SetJson(text);
        EXPECT_TRUE(log.ContainsPrefix("GameDataRemoteSettingsBase-SetJson-JsonString error: ")) << text;
        EXPECT_EQ(settings.Lives, 3) << text;
        // Still usable afterwards.
        settings.SetJson(R"({"Lives": 9})");
        EXPECT_EQ(settings.Lives, 9) << text;
    }
}

TEST_F(GameDataRemoteSettingsTest, AFieldOfTheWrongTypeIsReportedAndKeepsItsValueWhileOthersApply) {
    TuningSettings settings;
    settings.LoadFromGameConfiguration();
    CaptureSink log;
    settings.SetJson(R"({"Lives": "many", "Speed": 4})");
    EXPECT_EQ(settings.Lives, 3);
    EXPECT_EQ(settings.Speed, 4.0f);
    // One line in total: the bad field is reported once and the good one is applied silently.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, engine::LogLevel::Error);
}

TEST_F(GameDataRemoteSettingsTest, PrintsItsFieldsAsJsonThatReadsBackTheSame) {
    TuningSettings settings;
    settings.LoadFromGameConfiguration();
    // Keys come out in alphabetical order, not in the order of Describe, which starts with Speed.
    EXPECT_EQ(settings.SettingsJsonParsedNonPretty(), R"({"Levels":[1,2],"Lives":3,"Speed":2.5,"Title":"Deflect"})");
    const std::string pretty = settings.SettingsJsonParsedPretty();
    EXPECT_NE(pretty.find("\n    \"Lives\": 3"), std::string::npos) << pretty;

    TuningSettings copy;
    copy.SetSettingsJsonParsedPretty(pretty);
    // Compares the compact form of both records, which covers the four described fields at once.
    EXPECT_EQ(copy.SettingsJsonParsedNonPretty(), settings.SettingsJsonParsedNonPretty());
}
