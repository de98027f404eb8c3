/*
 * Checks how an asset store finds, reads and shares configuration files. The fixture tests start
 * with nothing loaded: LoadAll searches the root by type, LoadConfig takes one file, and Loaded
 * lists what those calls have brought in. Pointer comparisons show that repeated loads return the
 * same object. The remaining tests cover the root folder, the replaceable current store and the
 * caching of parsed files.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestTypes.h"

using namespace engine;
using namespace assettest;

namespace {

struct ConfigFixture : ::testing::Test {
    QuietLog log;
    AssetStore store{FixtureRoot("content")};
};

// Keeps the order of the input, because the order is part of what the caller compares.
std::vector<std::string> pathsOf(const std::vector<std::shared_ptr<ConfigAsset>>& assets) {
    std::vector<std::string> paths;
    for (const auto& a : assets) paths.push_back(a->AssetPath());
    return paths;
}

struct TypeCase {
    const char* Type;
    std::vector<std::string> Files;
};

// ConfigFixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ConfigByType : public ConfigFixture, public ::testing::WithParamInterface<TypeCase> {};

}  // namespace

TEST_P(ConfigByType, LoadAllFindsEveryFileOfTheTypeUnderTheRootInPathOrder) {
    EXPECT_EQ(pathsOf(store.LoadAll(GetParam().Type)), GetParam().Files);
    EXPECT_TRUE(log.Lines.Lines().empty()) << "templates and other types are passed over quietly";
}

// A type without files gives an empty list, not an error. Path order compares characters, so
// "palettes/Warm.json" comes before "palettes/deep/Cold.json": an upper-case W sorts ahead of a
// lower-case d.
INSTANTIATE_TEST_SUITE_P(
    Assets, ConfigByType,
    ::testing::Values(TypeCase{"AssetTestUnused", {}}, TypeCase{"AssetTestConfig", {"config/Settings.json"}},
                      TypeCase{"AssetTestPalette", {"palettes/Warm.json", "palettes/deep/Cold.json"}}),
    [](const ::testing::TestParamInfo<TypeCase>& row) { return std::string(row.param.Type); });

TEST_F(ConfigFixture, FieldsAreReadThroughDescribeIncludingTemplateReferences) {
    const auto configs = store.LoadAll<AssetTestConfig>();
    ASSERT_EQ(configs.size(), 1u);
    const AssetTestConfig& c = *configs[0];
    EXPECT_EQ(c.Title, "main");
    EXPECT_FLOAT_EQ(c.Input.Sensitivity, 1.5f);
    EXPECT_EQ(c.Input.Mode, 2);
    ASSERT_EQ(c.Levels.size(), 2u);
    // The reference resolves to the store's shared template, so asking for the same path yields
    // the same pointer.
    EXPECT_EQ(c.Levels[0].Target, store.LoadTemplate("templates/Level.json").Value);
    EXPECT_EQ(c.Levels[1].Target, store.LoadTemplate("templates/Ball.json").Value);

    const auto palettes = store.LoadAll<AssetTestPalette>();
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_EQ(palettes[0]->Tint, Color::FromBytes(255, 136, 0));
    EXPECT_EQ(palettes[1]->Tint, Color(0, 0, 1, 1));
}

TEST_F(ConfigFixture, LoadedListsWhatIsLoadedAndEveryLoadSharesOneInstancePerFile) {
    EXPECT_TRUE(store.Loaded<AssetTestPalette>().empty()) << "nothing is loaded before it is asked for";
    const auto warm = store.LoadConfig("palettes/Warm.json");
    ASSERT_TRUE(warm);
    ASSERT_EQ(store.Loaded<AssetTestPalette>().size(), 1u);
    EXPECT_EQ(store.Loaded<AssetTestPalette>()[0], warm.Value);

    const auto all = store.LoadAll<AssetTestPalette>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], warm.Value);
    EXPECT_EQ(store.LoadAll<AssetTestPalette>(), all);
    EXPECT_EQ(store.Loaded<AssetTestPalette>(), all);
    EXPECT_TRUE(store.Loaded<AssetTestConfig>().empty()) << "other types are not loaded on the way";
}

TEST(AssetStoreRoot, AMissingRootIsReportedAndYieldsNothing) {
    QuietLog log;
    AssetStore store(FixtureRoot("no-such-folder"));
    // The store can be built on a folder that does not exist; asking it for assets gives an empty
    // list and the error line.
    EXPECT_TRUE(store.LoadAll<AssetTestConfig>().empty());
    EXPECT_TRUE(log.Lines.Contains(LogLevel::Error, "no asset folder at " + store.Root().string()));
}

TEST(AssetStoreRoot, TheDefaultRootFollowsTheEnvironmentAndTheCurrentStoreCanBeReplaced) {
    // The last argument overwrites a value already set. The variable is removed again before the
    // next check, which needs the built-in default.
    setenv("DEFLECT_ASSETS", "/somewhere/else", 1);
    EXPECT_EQ(AssetStore::DefaultRoot(), "/somewhere/else");
    unsetenv("DEFLECT_ASSETS");
    EXPECT_TRUE(std::filesystem::exists(AssetStore::DefaultRoot() / "GameConfig.json"));

    AssetStore mine(FixtureRoot("content"));
    AssetStore::SetCurrent(&mine);
    EXPECT_EQ(&AssetStore::Current(), &mine);
    // The store is a local that the current pointer does not own, so it has to be withdrawn before
    // the test returns.
    AssetStore::SetCurrent(nullptr);
    EXPECT_NE(&AssetStore::Current(), &mine);
}

TEST(AssetStoreFiles, ParsedFilesAreSharedAndAFailureIsReportedOnce) {
    QuietLog log;
    AssetStore store(FixtureRoot("content"));
    const auto first = store.LoadJson("templates/Ball.json");
    ASSERT_TRUE(first);
    EXPECT_EQ(store.LoadJson("templates/Ball.json").Value, first.Value);

    const auto missing = store.LoadJson("templates/Nope.json");
    const auto again = store.LoadJson("templates/Nope.json");
    EXPECT_FALSE(again);
    EXPECT_EQ(again.Error, missing.Error);
    // Counts all lines, so the good file must have been silent and the second failed request must
    // have repeated its error without logging it.
    EXPECT_EQ(log.Lines.Lines().size(), 1u);
}
