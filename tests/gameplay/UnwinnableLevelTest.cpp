// Content that cannot be won, on the real main scene: one patch of the shipped assets each. Loading
// the level writes an error line naming the level and its template, and the game goes on with it.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "config/GameConfig.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "state/StorageKeys.h"
#include "support/MainSceneFixture.h"

using namespace TessalySDKSlim;

namespace {

// Path relative to the asset root, in the form the config lists it, because the test compares the
// two strings.
constexpr const char* k_Level = "templates/levels/Level_01.json";
/// The goal part every level places.
constexpr const char* k_Basket = "templates/levels/parts/Basket.json";
/// Level_01 is an ordinary level: replayed as level 2, after the tutorial, from its stored template index.
const std::string k_LevelName = "level 2 (templates/levels/Level_01.json) cannot be won: ";

// One patch and its result: the first `Find` in `File` becomes `Replace`, and `Line` is the error
// expected in the log.
struct UnwinnableCase {
    const char* Name;
    const char* File;
    std::string Find;
    std::string Replace;
    std::string Line;
};

// GoogleTest finds this by argument type and prints the case's name instead of the struct's bytes.
void PrintTo(const UnwinnableCase& c, std::ostream* out) { *out << c.Name; }

// Must stay below k_LevelName, since globals in one file are initialised in order of definition.
// The two launcher distances fail at different stages: 1e30 fits a float, so the level check
// rejects it, while 1e308 does not, so the template loader reports it without the level prefix.
const UnwinnableCase k_Cases[] = {
    {"NoGoal", k_Basket, R"("type": "Goal", "m_Trigger": "")", R"("type": "BoxCollider")",
     k_LevelName + "no active Goal"},
    {"GoalWithoutTrigger", k_Basket, R"("m_Trigger": "")", R"("m_Trigger": null)",
     k_LevelName + "its Goal has no trigger (m_Trigger)"},
    {"NoLauncher", k_Level, R"({"template": "templates/levels/parts/Launcher.json", "transform": {"position": [-1.2, 0, -2.7]}},)",
     "", k_LevelName + "no active BallShooter"},
    {"LauncherFarAway", k_Level, "[-1.2, 0, -2.7]", "[-1.2, 0, 1e30]",
     k_LevelName + "BallShooter 'Launcher' stands at (-1.2, 0, 1E+30), outside the play area (100 units around the level)"},
    {"LauncherBeyondFloat", k_Level, "[-1.2, 0, -2.7]", "[-1.2, 0, 1e308]",
     "templates/levels/Level_01.json: children[1].transform.position: expected an array of 3 numbers from "
     "-3.4028235E+38 to 3.4028235E+38, found [-1.2,0,1e+308]"},
    {"NoGravity", "GameConfig.json", R"("SimulationSpeed": 1.0,)", "",
     k_LevelName + "gravity does not pull the balls down (GamePlay.SimulationSpeed 0)"},
};

class UnwinnableLevelTest : public test::MainSceneFixture, public ::testing::WithParamInterface<UnwinnableCase> {
protected:
    // Each test patches its own copy, so the shipped assets stay unchanged.
    test::TempFolder m_Assets;

    void usePatchedAssets(const UnwinnableCase& c) {
        // Without the recursive option, only files directly in the root would be copied.
        std::filesystem::copy(engine::AssetStore::DefaultRoot(), m_Assets.Path(),
                              std::filesystem::copy_options::recursive);
        const std::filesystem::path file = m_Assets.Path() / c.File;
        std::stringstream text;
        // The input stream is a temporary that closes at the end of this statement, before the
        // same file is opened for writing.
        text << std::ifstream(file).rdbuf();
        std::string patched = text.str();
        // If the shipped text changes and no longer holds `Find`, the case fails here with that
        // text; replace would throw on npos.
        const std::size_t at = patched.find(c.Find);
        ASSERT_NE(at, std::string::npos) << c.Find;
        std::ofstream(file) << patched.replace(at, c.Find.size(), c.Replace);
        UseAssets(m_Assets.Path());
    }
};

}  // namespace

TEST_P(UnwinnableLevelTest, IsNamedWhenTheLevelLoadsAndTheGameGoesOn) {
    const UnwinnableCase& c = GetParam();
    // Has to come first: NoGravity patches GameConfig.json, and the config is already used a few
    // lines below.
    usePatchedAssets(c);
    Prefs().SetInt(StorageKeys::HighScoreLevel, 2);
    // Looks up where Level_01 stands in the config instead of fixing a number, so reordering the
    // list does not break the test.
    const auto& ordinary = Project::Core::GameConfig::Instance()->Levels.LevelPrefabs;
    for (std::size_t i = 0; i < ordinary.size(); ++i)
        if (ordinary[i].Path == k_Level) Prefs().SetInt(StorageKeys::LastLevelPrefabIndex, static_cast<int>(i));
    StartMainScene();
    Step();
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, c.Line)) << c.Line;
    GameManager& game = *GameManager::Instance();
    ASSERT_TRUE(game.LevelController) << "the level is there to be played";
    // The error must not block play: the level is started and still has to be in play a second
    // later.
    game.LevelStarted();
    RunFor(1);
    EXPECT_EQ(game.GameState, GameManagerV1::eGameState::Playing);
}

// The case name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, UnwinnableLevelTest, ::testing::ValuesIn(k_Cases),
                         [](const ::testing::TestParamInfo<UnwinnableCase>& row) { return std::string(row.param.Name); });

class ShippedLevelsTest : public test::MainSceneFixture {};

TEST_F(ShippedLevelsTest, LoadWithoutAReasonTheyCannotBeWon) {
    for (int level = 1; level <= 5; ++level) {
        Prefs().SetInt(StorageKeys::HighScoreLevel, level);
        StartMainScene();
        Step();
        // Every "cannot be won" line opens this way, for instance "level 3 (", so the prefix
        // catches any reason.
        EXPECT_FALSE(Logs.ContainsPrefix("level " + std::to_string(level) + " (")) << level;
        // Starts the next level from a fresh launch instead of on top of this one.
        Relaunch();
    }
}
