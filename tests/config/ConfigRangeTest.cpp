// Configuration numbers outside their field's range: one patch of a good asset each. The value is
// refused with an error line naming the file and the field, and the game does not start on it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/GameConfig.h"
#include "config/GameSettings.h"
#include "core/GameStartup.h"
#include "support/ConfigVariant.h"
#include "support/GameFixture.h"

using namespace Project::Core;
using TessalySDKSlim::GameSettings;
using test::Patch;

namespace {

struct RangeCase {
    const char* Name;
    /// One value of the shared good assets, changed.
    Patch Change;
    /// The start-up problem.
    std::string Problem;
    /// The error line when the load says more than the problem; else the problem is the line.
    std::string Line;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.Name; }

// Expected where the JSON itself cannot be parsed: the file then yields no asset, so the start-up
// problem is its absence, and only the log line tells the cause.
const std::string k_NoConfig =
    "no GameConfig asset (a JSON file with \"$type\": \"GameConfig\") under the asset folder";

// Each patch names a file, the path of one value in it and the new value. A bad number inside a
// vector is reported with the whole vector: changing only the third part of CameraPosition gives
// "found [0,9,-1e+30]". The value 1e999 is beyond the largest double, about 1.8e308, so it fails
// in parsing, before a range check can see it.
const RangeCase k_Cases[] = {
    {"CoinRewardThatOverflowsSums", {"GameConfig.json", "/GamePlay/BonusRewardPerLevel", "2147483647"},
     "GameConfig.json: GamePlay.BonusRewardPerLevel: expected an integer from 0 to 10000, found 2147483647", ""},
    {"NoGravity", {"GameConfig.json", "/GamePlay/SimulationSpeed", "0"},
     "GameConfig.json: GamePlay.SimulationSpeed: expected a number from 0.1 to 10, found 0", ""},
    {"ShotsWithoutPause", {"GameConfig.json", "/GamePlay/ShotInterval", "0"},
     "GameConfig.json: GamePlay.ShotInterval: expected a number from 0.05 to 60, found 0", ""},
    {"NegativeBonusInterval", {"GameConfig.json", "/GamePlay/NLevelForBonus", "-3"},
     "GameConfig.json: GamePlay.NLevelForBonus: expected an integer from 1 to 10000, found -3", ""},
    {"DragsThatMoveNothing", {"GameConfig.json", "/Input/DragSensitivity", "0"},
     "GameConfig.json: Input.DragSensitivity: expected a number from 0.01 to 100, found 0", ""},
    {"ALevelMapOfAMillionMarkers", {"GameConfig.json", "/HUD/MaxBulletToShow", "1000000"},
     "GameConfig.json: HUD.MaxBulletToShow: expected an integer from 0 to 50, found 1000000", ""},
    {"CameraPoseFarAway", {"GameConfig.json", "/Camera/m_TransformDatas/0/CameraPosition/2", "-1e30"},
     "GameConfig.json: Camera.m_TransformDatas[0].CameraPosition: expected an array of 3 numbers from -1000 to 1000, "
     "found [0,9,-1e+30]",
     ""},
    {"NumberBeyondDouble", {"GameConfig.json", "/GamePlay/ShotInterval", "1e999"}, k_NoConfig,
     "GameConfig.json: GamePlay.ShotInterval: number overflow parsing '1e999'"},
    {"RateUsLevelBeyondAnyPlayer", {"GameSettings.json", "/RateUs/RateUsLevels/1", "9000000"},
     "GameSettings.json: RateUs.RateUsLevels[1]: expected an integer from 1 to 1000000, found 9000000", ""},
};

// GameFixture already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class ConfigRangeTest : public test::GameFixture, public ::testing::WithParamInterface<RangeCase> {
protected:
    test::TempFolder m_Assets;

    void usePatchedAssets(const RangeCase& c) {
        // The changed files are written before the folder becomes the current asset source, so the
        // unpatched values are not what gets loaded.
        test::WriteVariant(m_Assets.Path(), {c.Change});
        UseAssets(m_Assets.Path());
    }

    std::vector<std::string> problems(const RangeCase& c) {
        if (std::string_view(c.Change.File) == "GameSettings.json") {
            const GameSettings* settings = GameSettings::Instance();
            // A missing asset becomes a list entry, so the comparison fails with a readable text
            // instead of a null dereference.
            return settings ? settings->Problems() : std::vector<std::string>{"no GameSettings"};
        }
        return GameConfig::StartupProblems();
    }
};

}  // namespace

TEST_P(ConfigRangeTest, IsAnErrorLineAndAStartUpProblemNamingTheField) {
    const RangeCase& c = GetParam();
    usePatchedAssets(c);
    // The whole list is compared: one bad value must give exactly one problem, with no others
    // following from it.
    EXPECT_EQ(problems(c), std::vector<std::string>{c.Problem});
    const std::string line = c.Line.empty() ? c.Problem : c.Line;
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, line)) << line;
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Config, ConfigRangeTest, ::testing::ValuesIn(k_Cases),
                         [](const ::testing::TestParamInfo<RangeCase>& row) { return std::string(row.param.Name); });

class RemoteDefaultRangeTest : public test::GameFixture {
protected:
    test::TempFolder m_Assets;
};

TEST_F(RemoteDefaultRangeTest, ADefaultOnTheMainSceneOutsideItsRangeStopsTheStartUp) {
    // The complete asset folder is copied, so the inserted value is the only difference from the
    // assets the game starts with.
    std::filesystem::copy(engine::AssetStore::DefaultRoot(), m_Assets.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path scene = m_Assets.Path() / "scenes/main.json";
    std::stringstream text;
    text << std::ifstream(scene).rdbuf();
    std::string patched = text.str();
    const std::string manager = R"({"type": "RemoteSettingsManager")";
    // The search is for exact text, spacing included. If the scene file is laid out differently,
    // the assertion below stops the test before a wrong position is used.
    const std::size_t at = patched.find(manager);
    ASSERT_NE(at, std::string::npos);
    // Inserted right after the type entry, so the text starts with a comma and leaves the rest of
    // the object as it was.
    patched.insert(at + manager.size(), R"(, "FirebaseRemoteConfig": {"MaxContinueAmount": {"m_DefaultValue": 2147483647}})");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // assets are read from it.
    std::ofstream(scene) << patched;
    UseAssets(m_Assets.Path());

    std::string error;
    EXPECT_FALSE(TessalySDKSlim::StartGame(GetScene(), &error));
    // The text starts with a dot because the path in front of it, down to the component in the
    // scene, is left open; only the file name at the start and this ending are fixed.
    const std::string refusal =
        ".FirebaseRemoteConfig.MaxContinueAmount.m_DefaultValue: expected an integer from 0 to 100, found 2147483647";
    EXPECT_TRUE(error.starts_with("scenes/main.json: ")) << error;
    EXPECT_NE(error.find(refusal), std::string::npos) << error;
    EXPECT_TRUE(Logs.ContainsPrefix("scenes/main.json: ")) << "the refusal is an error line as well";
}
