/*
 * Runs the game configuration against temporary asset folders, built as a good asset set changed
 * by short patch lists, and checks the values read, the errors logged and the problems that stop a
 * start. A test names a case; the fixture writes its folder, points the asset store at it and then
 * asks for the singleton. That order matters because the singleton keeps the asset it found at the
 * first request. Later tests take the good case to try the lookups of single sections, and one
 * test loads the shipped assets instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/GameConfig.h"
#include "config/GameSettings.h"
#include "support/ConfigVariant.h"
#include "support/GameFixture.h"

using namespace Project::Core;
using TessalySDKSlim::GameSettings;
using test::Patch;

namespace {

/// The configuration folders of the cases: the shared good assets with these patches.
struct ConfigCase {
    const char* Name;
    // A patch holds a file name, a JSON pointer and the new JSON text. The pointer may name a
    // field that is not there yet, as ShotIntervall, and nullptr removes its target; with an empty
    // pointer that is the whole file.
    std::vector<Patch> Patches;
};

// Names have to be unique, because the search stops at the first match. Replacement text goes in
// unparsed, so the stray comma in "5," is enough to break the file in the malformed case. The
// incomplete case combines four defects: a zero count, a path without a template, an effect
// description in the wrong letter case and an empty list.
const ConfigCase k_Cases[] = {
    {"good", {}},
    {"wrong_type",
     {{"GameConfig.json", "/Input/DragSensitivity", "true"},
      {"GameConfig.json", "/GamePlay/NLevelForBonus", R"("five")"},
      {"GameConfig.json", "/HUD", "12"}}},
    {"missing_section", {{"GameConfig.json", "/HUD", nullptr}}},
    {"missing_levels", {{"GameConfig.json", "/Levels", nullptr}}},
    {"unknown_field",
     {{"GameConfig.json", "/GamePlay/ShotIntervall", "2.0"}, {"GameConfig.json", "/Sound", R"({"Volume": 1})"}}},
    {"malformed", {{"GameConfig.json", "/HUD/MaxBulletToShow", "5,"}}},
    {"none", {{"GameConfig.json", "", nullptr}}},
    {"duplicate", {{"GameConfigCopy.json", "/HUD", R"({"MaxBulletToShow": 9})"}}},
    {"incomplete",
     {{"GameConfig.json", "/GamePlay/NLevelForGifts", "0"},
      {"GameConfig.json", "/Levels/LevelPrefabs/1", R"("templates/levels/Level_02.json")"},
      {"GameConfig.json", "/Levels/VisualFX", R"([{"Description": "impactground", "VFXPrefab": "templates/Impact.json"}])"},
      {"GameConfig.json", "/Player/BallsPrefabs", "[]"}}},
};

class GameConfigTest : public test::GameFixture {
protected:
    // Holds the folder the asset store reads from, so it has to live as long as the test.
    // GoogleTest builds a new fixture object for each test, which keeps the cases apart.
    test::TempFolder m_Assets;

    /// Uses the case's configuration folder.
    void useCase(std::string_view name) {
        const auto row =
            std::find_if(std::begin(k_Cases), std::end(k_Cases), [&](const ConfigCase& c) { return c.Name == name; });
        // Stops before an end iterator is dereferenced below. A fatal assertion needs a function
        // that returns void, which is why the lookup is separate from load; it leaves this helper
        // only, not the calling test.
        ASSERT_NE(row, std::end(k_Cases)) << name;
        test::WriteVariant(m_Assets.Path(), row->Patches);
        UseAssets(m_Assets.Path());
    }
    // Gives null when no configuration can be read, as in the malformed and none cases, so tests
    // assert the pointer before they touch a section.
    GameConfig* load(std::string_view name) {
        useCase(name);
        return GameConfig::Instance();
    }
    /// The error lines, in order.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        // Lines of other levels are skipped, so an empty result means no errors, not a silent log.
        for (const auto& line : Logs.Lines())
            if (line.Level == engine::LogLevel::Error) out.push_back(line.Text);
        return out;
    }
};

}  // namespace

TEST_F(GameConfigTest, GoodFileFillsEverySectionWithoutErrors) {
    GameConfig* config = load("good");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    EXPECT_TRUE(config->Debug.GodMode);
    EXPECT_EQ(config->Input.Type, InputType::ThrowOnRelease) << "enumerations read by name";
    EXPECT_FLOAT_EQ(config->Input.DragSensitivity, 1.5f);
    EXPECT_EQ(config->GamePlay.NLevelForBonus, 5);
    EXPECT_EQ(config->GamePlay.SelectedObject.Color, engine::Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(config->Levels.GenerationMode, LevelGeneration::Sequencial);
    ASSERT_EQ(config->Levels.LevelPrefabs.size(), 2u);
    EXPECT_TRUE(config->Levels.LevelPrefabs[0]) << "template references resolve through the asset store";
    EXPECT_EQ(config->Camera.TransitionEase, engine::Ease::InOutSine);
    EXPECT_EQ(config->HUD.FlatteringMessages, (std::vector<std::string>{"Great!", "Nice!"}));
    EXPECT_TRUE(config->ResolutionsData.IsDebugEnabled) << "left out: keeps its construction value";
    EXPECT_TRUE(config->Problems().empty()) << ::testing::PrintToString(config->Problems());
    // Compares addresses: a second load of the same file would give equal values but another
    // object.
    EXPECT_EQ(GameConfig::Instance(), config) << "the asset is found once and kept";
}

TEST_F(GameConfigTest, WrongTypesAreReportedByFileAndFieldAndKeepDefaults) {
    GameConfig* config = load("wrong_type");
    ASSERT_NE(config, nullptr) << "a bad value does not lose the rest of the file";
    // Only the start of the message is fixed here: file, dotted field path and expected kind.
    EXPECT_TRUE(Logs.ContainsPrefix("GameConfig.json: GamePlay.NLevelForBonus: expected an integer"));
    EXPECT_TRUE(Logs.ContainsPrefix("GameConfig.json: Input.DragSensitivity: expected a number"));
    EXPECT_TRUE(Logs.ContainsPrefix("GameConfig.json: HUD: expected an object"));
    // HUD is present as the number 12, so it counts as the wrong kind and not as missing.
    // Reporting both would send the reader after two faults where there is one.
    EXPECT_FALSE(Logs.Contains(engine::LogLevel::Error, "GameConfig.json: HUD: section missing; its values keep their defaults"))
        << "a section of the wrong kind is reported once";
    EXPECT_EQ(config->GamePlay.NLevelForBonus, 0);
    EXPECT_FLOAT_EQ(config->Input.DragSensitivity, 0.0f);
    EXPECT_EQ(config->GamePlay.NLevelForGifts, 4) << "its neighbours still load";
    EXPECT_EQ(config->HUD.MaxBulletToShow, 0);
    // The bonus interval is a divisor: the game cannot start on it.
    EXPECT_EQ(GameConfig::StartupProblems(),
              std::vector<std::string>{"GameConfig.json: GamePlay.NLevelForBonus: must be 1 or more, is 0"});
}

TEST_F(GameConfigTest, MissingSectionIsReportedAndTheGameGoesOnWithItsDefaults) {
    GameConfig* config = load("missing_section");
    ASSERT_NE(config, nullptr);
    // Comparing the whole list also proves that the fields inside the absent section are not
    // reported one by one.
    EXPECT_EQ(errors(), std::vector<std::string>{"GameConfig.json: HUD: section missing; its values keep their defaults"});
    EXPECT_EQ(config->HUD.MaxBulletToShow, 0);
    EXPECT_TRUE(config->HUD.FlatteringMessages.empty());
    EXPECT_TRUE(GameConfig::StartupProblems().empty()) << "nothing the game needs lives in the HUD section";
}

TEST_F(GameConfigTest, MissingRequiredSectionStopsTheStartWithEveryReason) {
    load("missing_levels");
    // The vector comparison depends on order as well as text, so a new startup check has to be
    // added here at the place where it reports.
    const std::vector<std::string> expected{
        "GameConfig.json: Levels.BonusLevelPrefabs: the list is empty",
        "GameConfig.json: Levels.LevelPrefabs: the list is empty",
        "GameConfig.json: Levels.VisualFX: no entry is described \"ImpactGround\"",
    };
    EXPECT_EQ(GameConfig::StartupProblems(), expected);
}

TEST_F(GameConfigTest, UnknownFieldsAreReportedAndIgnored) {
    GameConfig* config = load("unknown_field");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "GameConfig.json: GamePlay.ShotIntervall: unknown field"));
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "GameConfig.json: Sound: unknown field"));
    // The misspelt field carried 2.0; a value of 1.0 shows that it was not taken for the similar
    // name.
    EXPECT_FLOAT_EQ(config->GamePlay.ShotInterval, 1.0f);
    EXPECT_TRUE(GameConfig::StartupProblems().empty());
}

TEST_F(GameConfigTest, MalformedFileIsNamedAndTheStartStops) {
    // Two errors follow from one bad file: the parser names the file, then the singleton lookup
    // finds no object of the type.
    EXPECT_EQ(load("malformed"), nullptr);
    EXPECT_TRUE(Logs.ContainsPrefix("GameConfig.json: malformed JSON: "));
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error,
                              "[SingletonConfigAsset] Something is wrong. Can't find the object - Project::Core::GameConfig. Make "
                              "sure it's on the Resources folder."));
    // This call is static and works without an instance. It then gives a single reason instead of
    // listing the fields of a configuration that does not exist.
    const std::vector<std::string> problems = GameConfig::StartupProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no GameConfig asset"), std::string::npos);
}

TEST_F(GameConfigTest, NoAssetOfTheTypeGivesNone) {
    EXPECT_EQ(load("none"), nullptr);
    EXPECT_TRUE(Logs.ContainsPrefix("[SingletonConfigAsset] Something is wrong. Can't find the object - Project::Core::GameConfig."));
    EXPECT_NE(GameSettings::Instance(), nullptr) << "other types in the folder are unaffected";
}

TEST_F(GameConfigTest, SeveralAssetsOfTheTypeUseTheFirstInPathOrder) {
    GameConfig* config = load("duplicate");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error,
                              "[SingletonConfigAsset] You have more than 1 object of type - Project::Core::GameConfig. Choosing first."));
    // The names first differ after "GameConfig", where '.' sorts before 'C'. The values tell the
    // files apart: 5 comes from the original and 9 from the copy.
    EXPECT_EQ(config->HUD.MaxBulletToShow, 5) << "GameConfig.json sorts before GameConfigCopy.json";
    // Drops the duplicate error of the first lookup, so that anything logged from here on comes
    // from the second call.
    Logs.Clear();
    GameConfig::Instance();
    EXPECT_TRUE(Logs.Lines().empty()) << "the choice is made once";
}

TEST_F(GameConfigTest, ProblemsNameMissingTemplatesEmptyListsAndBadValues) {
    load("incomplete");
    // The effect check reports last, after the Player list, although VisualFX belongs to Levels.
    // The lower-case "impactground" entry does not count, because the description has to match
    // exactly.
    const std::vector<std::string> expected{
        "GameConfig.json: GamePlay.NLevelForGifts: expected an integer from 1 to 10000, found 0",
        "GameConfig.json: Levels.LevelPrefabs[1]: no template at 'templates/levels/Level_02.json'",
        "GameConfig.json: Player.BallsPrefabs: the list is empty",
        "GameConfig.json: Levels.VisualFX: no entry is described \"ImpactGround\"",
    };
    EXPECT_EQ(GameConfig::StartupProblems(), expected);
}

TEST_F(GameConfigTest, ShippedAssetsLoadCleanlyApartFromTemplatesStillToBeAuthored) {
    // Bypasses useCase, so no patches apply and the real asset folder is read.
    UseAssets(engine::AssetStore::DefaultRoot());
    GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    // Level, player, ball and effect templates are authored with the game play; until then each
    // missing one is named by the store and by the field that refers to it, and nothing else is wrong.
    for (const std::string& line : errors())
        EXPECT_TRUE(line.find("no template at 'templates/") != std::string::npos ||
                    line.find(": no such asset file under ") != std::string::npos)
            << line;
    EXPECT_EQ(config->GamePlay.NLevelForBonus, 5);
    EXPECT_GE(config->GamePlay.NLevelForGifts, 1);
    EXPECT_FALSE(config->HUD.FlatteringMessages.empty());
    for (const std::string& problem : config->Problems())
        EXPECT_NE(problem.find("no template at 'templates/"), std::string::npos) << problem;

    const GameSettings* settings = GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->General.AppsFlyerId.empty()) << "no attribution key is shipped in the clear";
    EXPECT_EQ(settings->RateUs.RateUsPopupMode, TessalySDKSlim::ePopupMode::LevelComplete);
}

// ---- operations of the sections ----

TEST_F(GameConfigTest, CameraPoseIndexIsClampedAndStoredBack) {
    GameConfig* config = load("good");
    ASSERT_NE(config, nullptr);
    CameraVariablesEditor& camera = config->Camera;
    ASSERT_EQ(camera.m_TransformDatas.size(), 3u);
    // The call has to come before the index check, because it is the accessor that writes the
    // clamped index back: 7 becomes 2, the last of three poses. Comparing addresses shows that it
    // returns the stored pose and not a copy.
    EXPECT_EQ(&camera.TransformData(), &camera.m_TransformDatas[2]) << "7 with three poses gives pose 2";
    EXPECT_EQ(camera.m_CameraIndex, 2);
    camera.m_CameraIndex = -1;
    EXPECT_EQ(&camera.TransformData(), &camera.m_TransformDatas[0]);
    EXPECT_EQ(camera.m_CameraIndex, 0);
    // The pose is chosen by the argument here, 1, while the stored index is 0.
    EXPECT_FLOAT_EQ(camera.GetCameraTransformData(1).CameraFieldOfView, 55.0f);
}

TEST_F(GameConfigTest, EffectLookupIsExactAndFallsBackToTheFirstEntry) {
    GameConfig* config = load("good");
    ASSERT_NE(config, nullptr);
    const LevelsVariablesEditor& levels = config->Levels;
    // The match sits in the second place, so it cannot be confused with the fallback, which
    // returns entry 0.
    EXPECT_EQ(&levels.GetVFXData("ImpactGround"), &levels.VisualFX[1]);
    // Has to stand before the failing lookup below, which logs this very prefix.
    EXPECT_FALSE(Logs.ContainsPrefix("We cannot find"));
    EXPECT_EQ(&levels.GetVFXData("impactground"), &levels.VisualFX[0]) << "letter case counts";
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "We cannot find the match for vfx description"));
}

TEST_F(GameConfigTest, ResolutionLookupMatchesEitherOrientation) {
    GameConfig* config = load("good");
    ASSERT_NE(config, nullptr);
    const ResolutionsData& resolutions = config->ResolutionsData;
    const ResolutionData* phone = resolutions.GetResolutionData(1080, 1920);
    ASSERT_NE(phone, nullptr) << "authored as 1920 x 1080";
    EXPECT_EQ(phone->Name, "Phone FHD");
    EXPECT_EQ(resolutions.GetResolutionData(2048, 1536)->Name, "Tablet");
    // An unknown size gives null, unlike the effect lookup with its fallback entry, so callers
    // have to test the result.
    EXPECT_EQ(resolutions.GetResolutionData(100, 100), nullptr);
    EXPECT_EQ(resolutions.m_ResolutionDatas[1].NameLabel(), "1536, 2048, 264.5");
    EXPECT_EQ(resolutions.m_ResolutionDatas[1].ToText(), "Tablet 1536, 2048, 264.5");
}

TEST_F(GameConfigTest, RandomSoundComesFromTheList) {
    GameConfig* config = load("good");
    ASSERT_NE(config, nullptr);
    std::set<std::string> seen;
    // The set folds repeats together. If both sounds are equally likely, 64 draws miss one of them
    // with a chance of 2 in 2^64, so the test does not fail by bad luck in practice.
    for (int i = 0; i < 64; ++i) seen.insert(config->GamePlay.GetSoundDataRandom().Description);
    EXPECT_EQ(seen, (std::set<std::string>{"Low", "High"}));
}

TEST_F(GameConfigTest, SettingsSectionsReadAndKeepConstructionDefaults) {
    // This case removes GameConfig.json alone; the settings asset stays in the folder and loads
    // without it.
    useCase("none");
    const GameSettings* settings = GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->General.IsDebugEnabled);
    EXPECT_EQ(settings->General.GooglePlayId, "org.example.test");
    EXPECT_EQ(settings->RateUs.RateUsLevels, (std::vector<int>{3, 9}));
    EXPECT_EQ(settings->RateUs.RateUsPopupMode, TessalySDKSlim::ePopupMode::LevelLoad);
    EXPECT_EQ(settings->Analytics.GameAnalyticsCustomDimensions02.back(), "LevelComplete_10")
        << "an empty section keeps the construction lists";
    EXPECT_TRUE(settings->Analytics.GameAnalyticsCustomDimensions03.empty());
}
