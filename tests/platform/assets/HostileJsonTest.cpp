// Asset files as a fuzzer writes them: numbers no type can hold, nesting thousands deep, huge values
// in error lines. Each case patches one good file; every one gives one error line naming the file and
// the JSON path, nothing throws or overflows the stack, and what can be used is used.
#include <gtest/gtest.h>

#include <fstream>

#include "TestTypes.h"
#include "platform/scene/Scene.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace assettest;

namespace {

enum class Kind { Template, Config };

// Both good files are complete and valid, so whatever error a case produces comes from its patch.
// The snippets a case searches for must match this text exactly, spaces included.
constexpr std::string_view k_GoodTemplate =
    R"({"components": [{"type": "AssetTestMover", "Label": "still read", "Speed": 2, "Direction": [0, 1, 0],)"
    R"( "Steps": [1, 2]}], "children": [{"name": "Kept"}]})";
constexpr std::string_view k_GoodConfig =
    R"({"$type": "AssetTestConfig", "Title": "still read", "Input": {"Sensitivity": 1.5, "Mode": 2}})";

std::string repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Puts the separator between items, not before the first or after the last: three zeros with a
// comma give "0,0,0".
std::string joined(std::string_view text, int times, std::string_view separator) {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? std::string(separator) : "") + std::string(text);
    return out;
}

struct HostileCase {
    const char* Name;
    Kind Of;
    /// Replaces `Find` in the good file.
    std::string Find;
    std::string Replace;
    /// False when the file cannot be read at all; the load then fails with the line as its error.
    bool Loads;
    /// The error line, after "f.json: ".
    std::string Line;
};

// Brackets are balanced in both deep texts, so depth is their one fault. Each step of this one
// adds two levels, an object and its array.
const std::string k_DeepChildren = repeat(R"({"children": [)", 20'000) + repeat("]}", 20'000);
const std::string k_DeepArrays = repeat("[", 30'000) + repeat("]", 30'000);
// About 20,000 characters of valid JSON, to see that an error line quotes a piece of the value and
// not all of it.
const std::string k_LongArray = "[" + joined("0", 10'000, ",") + "]";

// 1e999 does not fit a double, so parsing fails and the file is lost; 1e300 parses but fits no
// float, so one field is lost. The limit of 64 levels counts the top object: 32 steps of
// "children[0]" reach level 1 + 2 * 32 = 65, and "Title" with 63 indices reaches 2 + 63 = 65. The
// huge value is cut to 80 characters: a bracket, 38 zeros with 37 commas, one more comma and three
// dots.
const HostileCase k_Cases[] = {
    {"NumberBeyondDoubleInConfig", Kind::Config, "1.5", "1e999", false,
     "Input.Sensitivity: number overflow parsing '1e999'"},
    {"NumberBeyondDoubleInArray", Kind::Template, "[0, 1, 0]", "[0, -1e999, 0]", false,
     "components[0].Direction[1]: number overflow parsing '-1e999'"},
    {"IntegerBeyondSixtyFourBits", Kind::Config, "\"Mode\": 2", "\"Mode\": 1" + std::string(25, '0'), true,
     "Input.Mode: expected an integer, found 1e+25"},
    {"NumberBeyondFloat", Kind::Template, "\"Speed\": 2", "\"Speed\": 1e300", true,
     "components[0].Speed: expected a number from -3.4028235E+38 to 3.4028235E+38, found 1e+300"},
    {"NumberBeyondInt", Kind::Config, "\"Mode\": 2", "\"Mode\": 3000000000", true,
     "Input.Mode: expected an integer from -2147483648 to 2147483647, found 3000000000"},
    {"FractionForInt", Kind::Config, "\"Mode\": 2", "\"Mode\": 1e300", true, "Input.Mode: expected an integer, found 1e+300"},
    {"IntegerListBeyondInt", Kind::Template, "[1, 2]", "[1, -9223372036854775808]", true,
     "components[0].Steps[1]: expected an integer from -2147483648 to 2147483647, found -9223372036854775808"},
    {"VectorBeyondFloat", Kind::Template, "[0, 1, 0]", "[0, 1e300, 0]", true,
     "components[0].Direction: expected an array of 3 numbers from -3.4028235E+38 to 3.4028235E+38, found "
     "[0,1e+300,0]"},
    {"PoseBeyondFloat", Kind::Template, "{\"name\": \"Kept\"}", R"({"name": "Kept", "transform": {"scale": [1, 1e300, 1]}})",
     true,
     "children[0].transform.scale: expected an array of 3 numbers from -3.4028235E+38 to 3.4028235E+38, found "
     "[1,1e+300,1]"},
    {"TemplateChildrenTwentyThousandDeep", Kind::Template, R"([{"name": "Kept"}])", "[" + k_DeepChildren + "]",
     false, joined("children[0]", 32, ".") + ": nested more than 64 levels deep"},
    {"ArraysThirtyThousandDeep", Kind::Config, "\"still read\"", k_DeepArrays, false,
     "Title" + repeat("[0]", 63) + ": nested more than 64 levels deep"},
    {"HugeValueInAnErrorLine", Kind::Template, "\"Speed\": 2", "\"Speed\": " + k_LongArray, true,
     "components[0].Speed: expected a number, found [" + joined("0", 38, ",") + ",..."},
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; the name
// alone keeps the huge texts out of the output.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.Name; }

class HostileJsonTest : public ::testing::TestWithParam<HostileCase> {
protected:
    QuietLog log;
    // Must stay above the store, which takes the folder's path when it is initialised.
    test::TempFolder folder;
    AssetStore store{folder.Path()};

    // The temporary stream is flushed and closed at the end of the statement, so the store reads a
    // complete file.
    void write(const std::string& text) { std::ofstream(folder.Path() / "f.json") << text; }
};

}  // namespace

TEST_P(HostileJsonTest, IsOneErrorLineWithFileAndPathAndTheRestLoads) {
    const HostileCase& c = GetParam();
    std::string text(c.Of == Kind::Template ? k_GoodTemplate : k_GoodConfig);
    const std::size_t at = text.find(c.Find);
    // Guards the patch: if the good file changed and the snippet were no longer in it, replace
    // would throw at npos instead of naming the snippet.
    ASSERT_NE(at, std::string::npos) << c.Find;
    // Patches the first occurrence only, for example "1.5" into "1e999", and leaves the rest of
    // the file good.
    write(text.replace(at, c.Find.size(), c.Replace));
    const std::string line = "f.json: " + c.Line;

    if (c.Of == Kind::Template) {
        const AssetResult<const Template> loaded = store.LoadTemplate("f.json");
        // Compares both ways: a case expected to fail must yield no object, and one expected to
        // load must yield one.
        ASSERT_EQ(loaded.Value != nullptr, c.Loads) << loaded.Error;
        if (loaded) {
            Scene scene;
            GameObject& top = Instantiate(scene, *loaded.Value);
            ASSERT_NE(top.GetComponent<AssetTestMover>(), nullptr);
            EXPECT_EQ(top.GetComponent<AssetTestMover>()->Label, "still read");
            // In the case that breaks this child's own scale, the child must still be created.
            EXPECT_NE(top.GetTransform().Find("Kept"), nullptr);
        } else {
            EXPECT_EQ(loaded.Error, line);
        }
    } else {
        const AssetResult<ConfigAsset> loaded = store.LoadConfig("f.json");
        ASSERT_EQ(loaded.Value != nullptr, c.Loads) << loaded.Error;
        if (loaded)
            EXPECT_EQ(dynamic_cast<AssetTestConfig&>(*loaded.Value).Title, "still read");
        else
            EXPECT_EQ(loaded.Error, line);
    }
    EXPECT_EQ(log.ErrorCount(line), 1) << "expected the line\n  " << line << "\namong" << log.AllLines();
    // The count above is for the exact line; this one rules out follow-up errors of any other
    // wording.
    EXPECT_EQ(log.Lines.Lines().size(), 1u) << log.AllLines();
}

INSTANTIATE_TEST_SUITE_P(Assets, HostileJsonTest, ::testing::ValuesIn(k_Cases),
                         [](const ::testing::TestParamInfo<HostileCase>& row) { return std::string(row.param.Name); });

TEST(HostileTemplateChain, TemplatesInstancingOneAnotherEndlesslyStopAtALimit) {
    QuietLog log;
    test::TempFolder folder;
    // Each file instances the next one. The last names a t40.json that is not written, which goes
    // unnoticed because the limit stops the chain long before.
    for (int i = 0; i < 40; ++i)
        std::ofstream(folder.Path() / ("t" + std::to_string(i) + ".json"))
            << R"({"children": [{"template": "t)" << i + 1 << R"(.json"}]})";
    AssetStore store(folder.Path());
    ASSERT_TRUE(store.LoadTemplate("t0.json")) << "the chain is cut, the top still loads";
    // Files t0 to t15 make up the 16 allowed, so t16 is the first one refused, and t15 then
    // reports its child as not found.
    EXPECT_TRUE(log.Lines.Contains(LogLevel::Error,
                                   "t16.json: templates instance one another more than 16 deep: t0.json -> ..."));
    EXPECT_TRUE(log.Lines.Contains(LogLevel::Error, "t15.json: children[0].template: no template at 't16.json'"));
    // The refusal belongs to the chain, not to the file, so it must not be remembered as a failure
    // of t16. Asked for directly, t16 starts a new chain with its own 16 levels.
    EXPECT_TRUE(store.LoadTemplate("t16.json")) << "loaded from the top, the same template is fine";
}
