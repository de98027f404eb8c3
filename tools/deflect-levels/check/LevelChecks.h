#pragma once
// The checks of one level, each run in this process on a level it loads itself (LevelRun), with
// the plays it needs in forked copies (Processes.h). Results are JSON objects:
//
//   every check: "level" (name), "template", "kind", "playedAs", "ok", "problems" (one line each)
//   solve adds:  "obstacles", "mechanics", "axes" [{"axis", "unit", "least", "most", "step", "samples"}],
//                "trials", "wins", "winningShare" (wins / trials: the difficulty figure, lower is
//                harder), "quickestWin" (seconds of play, or null), "drags" [{"axis", "travel", "unit"}]
//                (the quickest win's drags from the start pose), "playedSeconds" (play simulated)
#include <filesystem>

#include <nlohmann/json.hpp>

#include "LevelRun.h"
#include "Processes.h"

namespace levels {

/// How long a ball may take to find the goal once the obstacles are placed: a few shots, with room
/// for a rebound or two.
constexpr double k_WinSeconds = 8;
/// How long a level left alone is watched: a patient player's wait, with the balls piling up and
/// knocking each other about.
constexpr double k_UnsolvedSeconds = 60;

struct CheckOptions {
    std::filesystem::path Assets;
    /// Where the plays of every level run.
    Slots* Plays = nullptr;
    /// The most plays one level's search may take; a search that would take more is made coarser.
    int MaxTrials = 3000;
};

/// Loads without an error line, some obstacle has a target, every motion has a travel range, won
/// with every obstacle on its target (those without one where they start), not won from the start pose.
nlohmann::json Validate(const Level& level, const CheckOptions& options);
/// Searches every obstacle's drag range from the start pose, without looking at the targets.
nlohmann::json Solve(const Level& level, const CheckOptions& options);
/// Drags the obstacles as a solution's "drags" say.
void ApplyDrags(const Project::Core::LevelController& level, const nlohmann::json& drags);
/// The search steps: degrees for a turn, scene units for a slide, fine enough that some step of
/// the search falls within the game's snap tolerance of any pose.
float SearchStep(const Axis& axis);

}  // namespace levels
