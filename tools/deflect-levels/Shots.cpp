/*
 * Pictures each level twice, at its start and after its solution has been played again, then tiles
 * the pictures into one sheet. TakeAll runs takeOne for each level in a forked child, which saves
 * the files itself and hands back only a JSON text. The parent parses those texts, decides each
 * "ok", and passes the pictures that exist to an outside program. The solve results are matched to
 * the levels by position, so both lists must have the same order.
 */
#include "Shots.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

#include "LevelChecks.h"
#include "Processes.h"

// POSIX leaves this declaration to the program; it hands our environment, PATH included, on to the
// spawned program.
extern char** environ;

namespace shots {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// Long enough for the screens to settle and the first ball to leave the launcher.
constexpr double k_SettleSeconds = 0.5;
/// After the win, the confetti is out before the win screen covers the board.
constexpr double k_CelebrationSeconds = 0.4;

/// The picture files of level i: numbered, so the sheet keeps the order of play.
fs::path pictureOf(const Options& options, const levels::Level& level, std::size_t i, const char* moment) {
    // The index counts from zero and the name from one: level 0, "Maze", at "start" becomes
    // "01_Maze_start.png".
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02zu_", i + 1);
    return options.Out / (prefix + level.Name() + "_" + moment + ".png");
}

// Runs in the child. Failures become problem lines, and a missing "start" or "solved" key tells
// TakeAll that there is no such picture. A failed start picture does not stop the second one.
json takeOne(const levels::Level& level, const json& solution, const fs::path& start, const fs::path& solved,
             const Options& options) {
    json result = {{"level", level.Name()}, {"problems", json::array()}};
    auto problem = [&](const std::string& line) { result["problems"].push_back(line); };
    std::string error;
    auto run = levels::LevelRun::Open(level, {options.Assets, true}, &error);
    if (!run) {
        problem(error);
        return result;
    }
    run->PlayUntilWon(k_SettleSeconds);
    if (run->Screenshot(start, &error))
        result["start"] = start.string();
    else
        problem("the start picture: " + error);
    if (!solution.value("ok", false)) {
        problem(level.Template + ": no solution to picture");
        return result;
    }
    // Solve found these drags with the targets forgotten, so the replay must forget them too,
    // before dragging, to play under the same conditions.
    levels::ForgetTargets(run->Controller());
    levels::ApplyDrags(run->Controller(), solution["drags"]);
    // A replay that does not win is reported, yet its picture is still taken.
    if (!run->PlayUntilWon(levels::k_WinSeconds)) problem(level.Template + ": the solution did not win when played again");
    run->Run(k_CelebrationSeconds);
    if (run->Screenshot(solved, &error))
        result["solved"] = solved.string();
    else
        problem("the solution picture: " + error);
    return result;
}

/// Runs a program with its arguments (no shell); its exit status, or -1 when it could not run.
int runProgram(const std::vector<std::string>& arguments) {
    // The pointers borrow from `arguments`, which must outlive the call and start with the
    // program's name. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A program ended by a signal has no exit status, so it counts as not run.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

json TakeAll(const std::vector<levels::Level>& all, const std::vector<json>& solved, const Options& options) {
    json shots = {{"ok", false}, {"levels", json::array()}, {"sheet", nullptr}, {"problems", json::array()}};
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::error_code ec;
    fs::create_directories(options.Out, ec);
    if (ec) {
        shots["problems"].push_back(options.Out.string() + ": " + ec.message());
        return shots;
    }
    // Each level draws in a process of its own: an OpenGL context must not be forked.
    levels::Slots slots(options.Jobs);
    // A child's memory is not shared with the parent, so the result travels as text and is parsed
    // below. An empty entry is taken as a crash of that level alone.
    const auto results = levels::ForkEach(static_cast<int>(all.size()), slots, 1 << 16, [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        return takeOne(all[at], solved[at], pictureOf(options, all[at], at, "start"),
                       pictureOf(options, all[at], at, "solved"), options)
            .dump();
    });
    bool ok = true;
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < all.size(); ++i) {
        json level = results[i] ? json::parse(*results[i])
                                : json{{"level", all[i].Name()}, {"problems", {all[i].Template + ": drawing the level crashed"}}};
        level["ok"] = level["problems"].empty();
        ok = ok && level["ok"].get<bool>();
        // Start comes before solved for each level, so six columns show three levels a row when no
        // picture is missing.
        for (const char* moment : {"start", "solved"})
            if (level.contains(moment)) pictures.push_back(level[moment].get<std::string>());
        shots["levels"].push_back(level);
    }
    const fs::path sheet = options.Out / "contact-sheet.png";
    std::vector<std::string> montage = {"montage", "-label", "%t", "-tile", "6x", "-geometry", "216x384+6+6",
                                        "-background", "#1E2A3A", "-fill", "white"};
    montage.insert(montage.end(), pictures.begin(), pictures.end());
    montage.push_back(sheet.string());
    // With no pictures montage is not started at all, and the missing sheet is reported like a
    // failed one.
    if (!pictures.empty() && runProgram(montage) == 0) {
        shots["sheet"] = sheet.string();
    } else {
        shots["problems"].push_back("the contact sheet could not be made (ImageMagick's montage)");
        ok = false;
    }
    shots["ok"] = ok;
    return shots;
}

}  // namespace shots
