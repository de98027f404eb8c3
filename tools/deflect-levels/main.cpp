// deflect-levels: checks, solves, pictures and tabulates the game's levels. Each level is played in
// a process of its own, its plays in forked copies of it, on every core.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ComponentTypes.h"
#include "LevelChecks.h"
#include "Output.h"
#include "Shots.h"
#include "platform/assets/AssetStore.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The 3000 given for --max-trials repeats the default in Arguments, so the two have to change
// together.
constexpr const char* k_Usage =
    "Usage: deflect-levels COMMAND [LEVEL...] [OPTIONS]\n"
    "\n"
    "Checks the levels of GameConfig, or the level templates named (asset paths such as\n"
    "templates/levels/Level_01.json, or files).\n"
    "\n"
    "Commands:\n"
    "  validate   each level loads without an error line, its references resolve, it is won with\n"
    "             every obstacle on its target and not won from its start pose\n"
    "  solve      searches every obstacle's drag range from the start pose, without the targets:\n"
    "             whether a win exists, the share of drags that win, the quickest win, its drags\n"
    "  shots      a PNG per level at its start pose and at its solution, and a contact sheet\n"
    "             (needs --out DIR)\n"
    "  report     a table of every level: mechanics, obstacles, winning share, time to win, verdict\n"
    "\n"
    "Options:\n"
    "  --json             print the results as JSON\n"
    "  --jobs N           processes at once (default: every core)\n"
    "  --assets DIR       the content folder (default: the game's)\n"
    "  --max-trials N     the most plays one level's search may take (default 3000)\n"
    "  --out DIR          where shots writes its pictures\n"
    "  --components       lists every component type templates can name, with its fields\n"
    "  --help             this text\n"
    "\n"
    "Exit status 1 when a level fails a check or the command cannot run, else 0.\n";

struct Arguments {
    std::string Command;
    std::vector<std::string> Levels;
    bool Json = false;
    bool Help = false;
    bool Components = false;
    int Jobs = levels::Cores();
    int MaxTrials = 3000;
    fs::path Assets = engine::AssetStore::DefaultRoot();
    std::optional<fs::path> Out;
};

// None for zero, a negative, trailing text or a number beyond int: "8x" stops stoi after 1 of 2
// characters, and an overflow or a text without digits throws.
std::optional<int> positive(const std::string& text) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used == text.size() && n > 0) return n;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Returns none when the command line is wrong, with the reason in error. The first word that is no
// option becomes the command and later ones become levels, so options may stand before, between or
// after them.
std::optional<Arguments> parse(int argc, char** argv, std::string& error) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it again as an argument; a value that
        // starts with -- is taken as it stands.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < argc) return std::string(argv[++i]);
            error = arg + " needs a value";
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            a.Help = true;
        } else if (arg == "--json") {
            a.Json = true;
        } else if (arg == "--components") {
            a.Components = true;
        } else if (arg == "--jobs" || arg == "--max-trials") {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto n = positive(*v);
            if (!n) {
                error = arg + " takes a whole number above 0, not '" + *v + "'";
                return std::nullopt;
            }
            (arg == "--jobs" ? a.Jobs : a.MaxTrials) = *n;
        } else if (arg == "--assets" || arg == "--out") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (arg == "--assets")
                a.Assets = *v;
            else
                a.Out = fs::path(*v);
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (a.Command.empty()) {
            a.Command = arg;
        } else {
            a.Levels.push_back(arg);
        }
    }
    if (a.Help || a.Components) return a;
    if (a.Command != "validate" && a.Command != "solve" && a.Command != "shots" && a.Command != "report") {
        error = a.Command.empty() ? "no command given" : "unknown command '" + a.Command + "'";
        return std::nullopt;
    }
    if (a.Command == "shots" && !a.Out) {
        error = "shots needs --out DIR";
        return std::nullopt;
    }
    return a;
}

/// A level named on the command line: an asset path under the content folder, else a file.
std::string templatePath(const std::string& named, const fs::path& assets) {
    std::error_code ec;
    // A name found in neither place goes back as typed. So does an absolute path to a file,
    // because joining it to assets yields that path itself.
    if (fs::is_regular_file(assets / named, ec) || !fs::exists(named, ec)) return named;
    return fs::absolute(named, ec).lexically_normal().string();
}

std::vector<levels::Level> levelsToCheck(const Arguments& a, std::string& error) {
    engine::AssetStore store(a.Assets);
    std::vector<levels::Level> configured = levels::ConfiguredLevels(store, &error);
    // The store is a local, so the current pointer is cleared before the store goes out of scope
    // and leaves it dangling.
    engine::AssetStore::SetCurrent(nullptr);
    if (a.Levels.empty()) return configured;
    // Named levels can go on without a readable configuration: LevelFor then takes each as an
    // ordinary level, so the reason is dropped.
    error.clear();
    std::vector<levels::Level> named;
    for (const std::string& level : a.Levels) named.push_back(levels::LevelFor(templatePath(level, a.Assets), configured));
    return named;
}

/// One check of every level, each level in a process of its own; a progress line per level on a long run.
std::vector<json> checkAll(const std::vector<levels::Level>& all, const std::string& check, const Arguments& a,
                           levels::Slots& plays) {
    const levels::CheckOptions options{a.Assets, &plays, a.MaxTrials};
    // A pool apart from plays, because a level process keeps its slot until it ends. With --jobs 4
    // and one common pool, four levels could hold all four slots while each waits for a slot to
    // play in.
    levels::Slots levelSlots(a.Jobs);
    const auto start = std::chrono::steady_clock::now();
    int finished = 0;
    // A child can hand back only text, so its result crosses as dumped JSON of at most 1 << 20 =
    // 1048576 bytes and is parsed again below.
    const auto results = levels::ForkEach(
        static_cast<int>(all.size()), levelSlots, 1 << 20,
        [&](int i) {
            const levels::Level& level = all[static_cast<std::size_t>(i)];
            return (check == "validate" ? levels::Validate(level, options) : levels::Solve(level, options)).dump();
        },
        [&](int i) {
            // This callback runs in the parent, so the count carries on from job to job. The line
            // goes to stderr, which leaves stdout to the results.
            ++finished;
            if (all.size() < 2) return;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "deflect-levels: %s %d/%zu levels (%s) %.1f s\n", check.c_str(), finished, all.size(),
                         all[static_cast<std::size_t>(i)].Name().c_str(), seconds);
        });
    std::vector<json> checked;
    // Results are held by job index, so the list keeps the order of the levels whichever of them
    // ended first.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (results[i]) {
            checked.push_back(json::parse(*results[i]));
            continue;
        }
        // A job without a result still gets a record, marked as failed, so the list keeps one
        // entry per level and the exit status takes it into account.
        json crashed = {{"level", all[i].Name()}, {"template", all[i].Template}, {"kind", all[i].Kind},
                        {"playedAs", all[i].PlayedAs}, {"ok", false}};
        crashed["problems"] = {all[i].Template + ": the check of the level crashed"};
        checked.push_back(crashed);
    }
    return checked;
}

// A record without an ok field counts as failed. An empty list would pass, but run returns earlier
// when there are no levels.
bool allOk(const std::vector<json>& results) {
    for (const json& r : results)
        if (!r.value("ok", false)) return false;
    return true;
}

int run(const Arguments& a) {
    std::string error;
    const std::vector<levels::Level> all = levelsToCheck(a, error);
    if (all.empty()) {
        std::fprintf(stderr, "deflect-levels: %s\n", error.empty() ? "no levels to check" : error.c_str());
        return 1;
    }
    // Made before checkAll forks anything, so that all level processes draw on this one count of
    // plays.
    levels::Slots plays(a.Jobs);
    if (a.Command == "validate") {
        const std::vector<json> results = checkAll(all, "validate", a, plays);
        output::PrintChecks(results, a.Json, "valid");
        return allOk(results) ? 0 : 1;
    }
    // Solving comes before the command is looked at again, since solve, shots and report all use
    // its results.
    const std::vector<json> solved = checkAll(all, "solve", a, plays);
    if (a.Command == "solve") {
        output::PrintChecks(solved, a.Json, "solved");
        return allOk(solved) ? 0 : 1;
    }
    if (a.Command == "shots") {
        // parse lets shots through only with --out, so Out holds a value here.
        const json shots = shots::TakeAll(all, solved, {a.Assets, *a.Out, a.Jobs});
        output::PrintShots(shots, a.Json);
        return shots.value("ok", false) ? 0 : 1;
    }
    // Both passes run over the same levels, so ReportRows gets two lists in the same order.
    const std::vector<json> validated = checkAll(all, "validate", a, plays);
    const std::vector<json> rows = output::ReportRows(validated, solved);
    output::PrintReport(rows, a.Json);
    return allOk(rows) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering sends each line out as it ends, even into a pipe. setvbuf has to come before
    // anything is written to stdout.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    engine::Log::SetConsoleEnabled(false);  // the game's lines would drown the results; errors are collected
    std::string error;
    const auto arguments = parse(argc, argv, error);
    if (!arguments) {
        std::fprintf(stderr, "deflect-levels: %s\n\n%s", error.c_str(), k_Usage);
        return 1;
    }
    if (arguments->Help) {
        std::fputs(k_Usage, stdout);
        return 0;
    }
    if (arguments->Components) {
        output::PrintComponentTypes(components::Listing(), arguments->Json);
        return 0;
    }
    return run(*arguments);
}
