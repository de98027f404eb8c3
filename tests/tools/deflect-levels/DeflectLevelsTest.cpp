// The level tool as a designer runs it: each command's verdict and exit status on a fixture level
// of each kind, one clear line for each kind of bad input, and the shape of --json.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameFixture.h"
#include "support/Paths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What one run left behind. Status stays -1 when the pipe could not be opened or the command did
// not exit normally, a value no test expects.
struct Ran {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The path comes back bare, so callers pass it through quoted before it joins a command line.
std::string level(const char* name) { return (test::FixturesRoot() / "levels" / "tool" / name).string(); }

/// Runs deflect-levels with the arguments (each quoted), on two cores.
Ran runTool(const std::string& arguments) {
    // The folder holds the captured standard error and has to live until that file has been read
    // below.
    test::TempFolder folder;
    const fs::path err = folder.Path() / "stderr";
    // popen hands back one stream only, so standard error goes to a file. Keeping the two apart
    // leaves standard output parseable as JSON while progress lines are being written.
    const std::string command = std::string("'") + DEFLECT_LEVELS_TOOL + "' " + arguments + " --jobs 2 2>'" + err.string() + "'";
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    // Output is drained to its end before pclose, as the tool would otherwise block once the pipe
    // is full.
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) ran.Out.append(buffer, n);
    // pclose waits for the command to finish, so the standard error file is complete when it is
    // opened after this.
    const int status = pclose(pipe);
    // The result is a wait status and not the exit code itself: on Linux an exit with 1 arrives as
    // 256, from which WEXITSTATUS takes the 1.
    ran.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    ran.Err.assign(std::istreambuf_iterator<char>(in), {});
    return ran;
}

// Single quotes keep spaces and shell characters literal, provided that the path has no single
// quote of its own.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

struct VerdictCase {
    const char* Command;
    const char* Level;
    int Status;
    /// A line of the output; empty for none wanted.
    std::string Says;
};

// GoogleTest finds this overload through the argument's namespace and prints a failing row as, for
// example, "validate Good.json" instead of as raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.Command << " " << c.Level; }

// Each text is looked for word for word in standard output, including figures such as "8 s" and
// "24 plays", so rewording a message or changing the search size means changing its row.
// Unwinnable.json fails for a different reason under each command: validate puts the obstacles on
// their targets and sees no win, while solve tries drags and finds none.
const VerdictCase k_Verdicts[] = {
    {"validate", "Good.json", 0, "1 of 1 levels valid"},
    {"validate", "WonFromStart.json", 1, "WonFromStart.json: won from its start pose with no drag (in 1 s)"},
    {"validate", "BrokenReference.json", 1,
     "BrokenReference.json: children[3].set[\".\"].DynamicObjects.Reference: no object at 'PlankTraget'"},
    {"validate", "Unwinnable.json", 1, "Unwinnable.json: not won with every obstacle on its target (within 8 s)"},
    {"validate", "Absent.json", 1, "Absent.json: no such asset file under "},
    {"validate", "Malformed.json", 1, "Malformed.json: malformed JSON: parse error at line 3, column 14"},
    {"validate", "UnknownComponent.json", 1,
     "UnknownComponent.json: children[0].components[0].type: unknown component type 'Trampoline'"},
    {"validate", "NoGoal.json", 1, "NoGoal.json) cannot be won: no active Goal"},
    {"validate", "NoLauncher.json", 1, "NoLauncher.json) cannot be won: no active BallShooter"},
    {"solve", "Good.json", 0, "1 of 1 levels solved"},
    {"solve", "WonFromStart.json", 1, "WonFromStart.json: won from its start pose with no drag (in 1 s)"},
    {"solve", "Unwinnable.json", 1, "Unwinnable.json: no winning drag found in 24 plays"},
};

class DeflectLevelsVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

}  // namespace

TEST_P(DeflectLevelsVerdictTest, SaysWhatIsWrongAndExitsWithItsStatus) {
    const VerdictCase& c = GetParam();
    const Ran ran = runTool(std::string(c.Command) + " " + quoted(level(c.Level)));
    EXPECT_EQ(ran.Status, c.Status) << ran.Out << ran.Err;
    EXPECT_NE(ran.Out.find(c.Says), std::string::npos) << "expected\n  " << c.Says << "\nin\n" << ran.Out;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeflectLevelsVerdictTest, ::testing::ValuesIn(k_Verdicts),
                         [](const ::testing::TestParamInfo<VerdictCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ. Taking the stem drops the dot, giving
                             // "validate_Good", and the command in front separates rows that share
                             // a level.
                             return std::string(row.param.Command) + "_" + fs::path(row.param.Level).stem().string();
                         });

// One solvable and one unwinnable level go into the same run, so the overall ok and exit status
// must report failure while the first level's own ok stays true.
TEST(DeflectLevelsTest, SolveFindsTheWinWithoutTheTargetsAndGivesItsFiguresAsJson) {
    const Ran ran = runTool("solve --json " + quoted(level("Good.json")) + " " + quoted(level("Unwinnable.json")));
    EXPECT_EQ(ran.Status, 1) << "one of the two has no win";
    const json out = json::parse(ran.Out);
    EXPECT_FALSE(out["ok"]);
    // The size is asserted, not just expected, because indexing a const json array past its end is
    // undefined behaviour. The same goes for axes and drags below.
    ASSERT_EQ(out["levels"].size(), 2u);
    const json& good = out["levels"][0];
    EXPECT_EQ(good["level"], "Good");
    EXPECT_TRUE(good["ok"]) << good.dump(2);
    EXPECT_EQ(good["obstacles"], 1);
    EXPECT_EQ(good["mechanics"], json::array({"turn"}));
    ASSERT_EQ(good["axes"].size(), 1u);
    EXPECT_EQ(good["axes"][0]["axis"], "Plank horizontally");
    EXPECT_EQ(good["axes"][0]["unit"], "degrees");
    EXPECT_LE(good["axes"][0]["step"].get<double>(), 8.0) << "no coarser than the rotation snap tolerance";
    EXPECT_GT(good["wins"].get<int>(), 0);
    // The share is a fraction of the trials and not a percentage: 3 wins in 24 trials would be
    // 0.125.
    EXPECT_NEAR(good["winningShare"].get<double>(), good["wins"].get<double>() / good["trials"].get<double>(), 1e-9);
    EXPECT_GT(good["quickestWin"].get<double>(), 0);
    ASSERT_EQ(good["drags"].size(), 1u);
    EXPECT_EQ(good["drags"][0]["axis"], "Plank horizontally");
    // Only zero is ruled out, so a winning drag may go in either direction.
    EXPECT_NE(good["drags"][0]["travel"].get<double>(), 0) << "a drag is needed";
    const json& unwinnable = out["levels"][1];
    EXPECT_FALSE(unwinnable["ok"]);
    EXPECT_EQ(unwinnable["wins"], 0);
    // With no win there is no time to give, and null cannot be mistaken for a win after 0 seconds.
    EXPECT_TRUE(unwinnable["quickestWin"].is_null());
    EXPECT_NE(ran.Err.find("solve 2/2 levels"), std::string::npos) << "a progress line per level: " << ran.Err;
}

// The test above finds a step of at most 8 on this same level, so a step over 8 here comes from
// the limit of 10 trials.
TEST(DeflectLevelsTest, ASearchBeyondTheMostTrialsIsMadeCoarserAndSaysItsStep) {
    const Ran ran = runTool("solve --json --max-trials 10 " + quoted(level("Good.json")));
    // The level is copied out, since the parsed document is a temporary that ends with this
    // statement.
    const json good = json::parse(ran.Out)["levels"][0];
    EXPECT_LE(good["trials"].get<int>(), 10);
    EXPECT_GT(good["axes"][0]["step"].get<double>(), 8.0);
    // With a single axis to search, every sample on it is one trial.
    EXPECT_EQ(good["axes"][0]["samples"], good["trials"]);
}

// The tool runs twice on the same pair, once for the plain table and once for JSON. Rows are
// expected in argument order, Good.json first.
TEST(DeflectLevelsTest, ReportTabulatesEveryLevelWithItsVerdict) {
    const Ran ran = runTool("report " + quoted(level("Good.json")) + " " + quoted(level("WonFromStart.json")));
    EXPECT_EQ(ran.Status, 1);
    EXPECT_NE(ran.Out.find("level"), std::string::npos);
    const Ran asJson = runTool("report --json " + quoted(level("Good.json")) + " " + quoted(level("WonFromStart.json")));
    const json rows = json::parse(asJson.Out)["levels"];
    ASSERT_EQ(rows.size(), 2u);
    for (const char* key : {"level", "kind", "mechanics", "obstacles", "winningShare", "quickestWin", "ok", "problems"})
        EXPECT_TRUE(rows[0].contains(key)) << key;
    EXPECT_TRUE(rows[0]["ok"]);
    EXPECT_FALSE(rows[1]["ok"]);
}

TEST(DeflectLevelsTest, ShotsDrawsTheStartAndTheSolutionAndAContactSheet) {
    test::TempFolder out;
    const Ran ran = runTool("shots --json " + quoted(level("Good.json")) + " --out " + quoted(out.Path().string()));
    // A failed run has to stop here, because parsing output that is not JSON would throw and hide
    // the tool's own message.
    ASSERT_EQ(ran.Status, 0) << ran.Out << ran.Err;
    const json shots = json::parse(ran.Out);
    // A missing picture fails the test as well, since this form of file_size throws. Beyond that
    // only the size is checked; no pixels are compared.
    for (const char* picture : {"01_Good_start.png", "01_Good_solved.png", "contact-sheet.png"})
        EXPECT_GT(fs::file_size(out.Path() / picture), 10'000u) << picture;
    EXPECT_EQ(shots["sheet"], (out.Path() / "contact-sheet.png").string());
}

TEST(DeflectLevelsTest, ListsEveryComponentTypeWithItsFieldsAndTheirTypes) {
    const Ran ran = runTool("--components --json");
    ASSERT_EQ(ran.Status, 0);
    const json listing = json::parse(ran.Out);
    const auto obstacle = std::find_if(listing.begin(), listing.end(), [](const json& t) { return t["type"] == "DynamicObjects"; });
    // Both searches are asserted before their iterators are dereferenced, as an end iterator has
    // no element to read.
    ASSERT_NE(obstacle, listing.end());
    const json& fields = (*obstacle)["fields"];
    const auto horizontal = std::find_if(fields.begin(), fields.end(), [](const json& f) { return f["name"] == "m_Horizontal"; });
    ASSERT_NE(horizontal, fields.end());
    EXPECT_EQ((*horizontal)["type"], "record");
    // The index pins the order of the fields, with Range third. Each inner pair begins with a
    // string, so the braces build an object, and comparing it whole means an extra key would fail
    // too.
    EXPECT_EQ((*horizontal)["fields"][2], (json{{"name", "Range"}, {"type", "array of 2 numbers"}}));
    const auto reference = std::find_if(fields.begin(), fields.end(), [](const json& f) { return f["name"] == "Reference"; });
    EXPECT_EQ((*reference)["type"], "object: path in the template");
}

TEST(DeflectLevelsTest, BadCommandLinesSayWhyAndExitWithOne) {
    // runTool adds its own --jobs 2 after these, so the first case is not quite an empty command
    // line, and "--jobs none" has to be refused even though a valid count follows it.
    for (const char* arguments : {"", "play", "shots", "validate --jobs none", "validate --frobnicate"}) {
        const Ran ran = runTool(arguments);
        EXPECT_EQ(ran.Status, 1) << arguments;
        EXPECT_NE(ran.Err.find("deflect-levels: "), std::string::npos) << arguments;
        EXPECT_NE(ran.Err.find("Usage: deflect-levels"), std::string::npos) << arguments;
    }
    EXPECT_EQ(runTool("--help").Status, 0);
}
