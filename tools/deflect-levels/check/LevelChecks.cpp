/*
 * Judges a level by playing it in simulation. Validate and Solve each load the level once, then
 * fork the plays from that loaded state, so no play disturbs another or the parent. A play answers
 * with a short text that playResult writes and wonIn reads back. Solve lays a grid over the drag
 * ranges with searchOf, and pointOf turns a play's number into travels, both to run the play and
 * to name the winning drags afterwards. Complaints gather in "problems", and finish derives "ok"
 * from them at the end.
 */
#include "LevelChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/GameConfig.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/LevelController.h"

namespace levels {

using nlohmann::json;

namespace {

/// A play's result as text: "won <seconds>" or "lost".
std::string playResult(const std::optional<double>& won) {
    if (!won) return "lost";
    char text[32];
    std::snprintf(text, sizeof text, "won %.4f", *won);
    return text;
}

// The reverse of playResult: "won 1.2500" gives 1.25. A lost play and a crashed one both give
// nothing, so callers that must tell them apart look at the play's own result first.
std::optional<double> wonIn(const std::optional<std::string>& result) {
    if (!result || result->rfind("won ", 0) != 0) return std::nullopt;
    return std::stod(result->substr(4));
}

// "ok" starts false, so a check that returns early because the level did not open stays failed.
json header(const Level& level) {
    return {{"level", level.Name()},   {"template", level.Template}, {"kind", level.Kind},
            {"playedAs", level.PlayedAs}, {"ok", false},              {"problems", json::array()}};
}

// Call it last: a problem added afterwards would not change "ok".
void finish(json& result) { result["ok"] = result["problems"].empty(); }

/// The level loaded, or the reason in the result's problems.
std::unique_ptr<LevelRun> open(const Level& level, const CheckOptions& options, json& result) {
    std::string error;
    auto run = LevelRun::Open(level, {options.Assets, false}, &error);
    if (!run) {
        result["problems"].push_back(error);
        return nullptr;
    }
    // Errors logged while loading fail the level but do not stop the check, so its plays can still
    // add their findings.
    for (const std::string& line : run->LoadErrors()) result["problems"].push_back(line);
    return run;
}

/// The points searched along one axis: both ends of its range and evenly between, `step` apart at most.
struct AxisSearch {
    Axis Along;
    float Step = 0;
    int Samples = 0;
    float TravelAt(int sample) const {
        // With Least -90, a span of 180 and 5 samples, sample 3 lies at -90 + 180 * 3 / 4 = 45.
        // The first sample is Least and the last is Most. A single sample would divide by zero, so
        // it answers 0.
        return Samples <= 1 ? 0 : Along.Least + Along.Span() * static_cast<float>(sample) / static_cast<float>(Samples - 1);
    }
};

// Picks the samples of every axis so that their product fits maxTrials. Two axes of span 180 with
// a SearchStep of 1 need 181 * 181 = 32761 plays; against 3000, six coarsenings by 1.25 give 49
// samples each, 2401 plays, 3.75 apart. The axes must be bounded, since an infinite span has no
// sample count.
std::vector<AxisSearch> searchOf(const std::vector<Axis>& axes, int maxTrials) {
    std::vector<AxisSearch> search;
    for (const Axis& axis : axes) search.push_back({axis, SearchStep(axis), 0});
    for (float coarser = 1;; coarser *= 1.25f) {
        long long trials = 1;
        bool coarsest = true;  // both ends of every range and nothing between
        for (AxisSearch& s : search) {
            // Rounding up keeps the real step no wider than asked, and the one more covers both
            // ends: span 10 at step 3 gives 5 samples, 2.5 apart.
            s.Samples = static_cast<int>(std::ceil(s.Along.Span() / (SearchStep(s.Along) * coarser))) + 1;
            s.Step = s.Samples > 1 ? s.Along.Span() / static_cast<float>(s.Samples - 1) : 0;
            trials *= s.Samples;
            coarsest = coarsest && s.Samples <= 2;
        }
        // Once no axis has more than two samples, coarsening cannot help, so the loop ends even
        // above the limit: twelve such axes still take 4096 plays.
        if (trials <= maxTrials || coarsest) return search;
    }
}

/// The travel of each axis at one point of the search, the first axis changing slowest.
std::vector<float> pointOf(const std::vector<AxisSearch>& search, long long index) {
    // Reads the index as a number whose digits are the samples, the last axis being the lowest
    // digit. With 3 and 4 samples, index 7 gives 7 % 4 = 3 for the second axis and 7 / 4 = 1 for
    // the first.
    std::vector<float> travel(search.size());
    for (std::size_t i = search.size(); i-- > 0;) {
        travel[i] = search[i].TravelAt(static_cast<int>(index % search[i].Samples));
        index /= search[i].Samples;
    }
    return travel;
}

}  // namespace

// Finds axes by label, since the solution may come from another load of the level. A drag whose
// label matches no axis is passed over.
void ApplyDrags(const Project::Core::LevelController& level, const json& drags) {
    const std::vector<Axis> axes = AxesOf(level);
    for (const json& drag : drags)
        for (const Axis& axis : axes)
            if (axis.Label == drag.value("axis", "")) axis.Drag(drag.value("travel", 0.0f));
}

// PositionThreshold is used as a squared distance, hence the root: 0.04 gives a step of 0.2. The
// lower limits keep the step above zero, which searchOf divides by. The config must be loaded, as
// it is while a run is open.
float SearchStep(const Axis& axis) {
    const auto& play = Project::Core::GameConfig::Instance()->GamePlay;
    if (axis.Turns) return std::max(1.0f, play.RotationThreshold);
    return std::max(0.02f, std::sqrt(play.PositionThreshold));
}

json Validate(const Level& level, const CheckOptions& options) {
    json result = header(level);
    std::unique_ptr<LevelRun> run = open(level, options, result);
    if (!run) return result;
    const Project::Core::LevelController& controller = run->Controller();
    if (controller.DynamicObjects.empty()) result["problems"].push_back(level.Template + ": the level has no obstacle to move");
    // An obstacle without a target (one in the way, a decoy) stays where it starts.
    const bool targeted = std::any_of(controller.DynamicObjects.begin(), controller.DynamicObjects.end(),
                                      [](const auto& obstacle) { return obstacle && obstacle->Reference; });
    if (!controller.DynamicObjects.empty() && !targeted)
        result["problems"].push_back(level.Template + ": no obstacle has a target pose (Reference)");
    for (const Axis& axis : AxesOf(controller))
        if (!axis.Bounded()) result["problems"].push_back(level.Template + ": '" + axis.Label + "' has no travel range (Range)");

    // Play 0 has the obstacles on their targets, play 1 leaves the level alone. Placing them
    // inside the fork keeps the move out of play 1.
    const auto plays = ForkEach(2, *options.Plays, 64, [&](int i) {
        if (i == 0) {
            PlaceOnTargets(run->Controller());
            return playResult(run->PlayUntilWon(k_WinSeconds));
        }
        return playResult(run->PlayUntilWon(k_UnsolvedSeconds));
    });
    // A missing result is a crash, unlike "lost", so a crashed play is not also reported as not
    // won.
    if (!plays[0] || !plays[1]) result["problems"].push_back(level.Template + ": a play of the level crashed");
    if (plays[0] && !wonIn(plays[0]))
        result["problems"].push_back(level.Template + ": not won with every obstacle on its target (within " +
                                     std::to_string(static_cast<int>(k_WinSeconds)) + " s)");
    if (const auto alone = wonIn(plays[1]))
        result["problems"].push_back(level.Template + ": won from its start pose with no drag (in " +
                                     std::to_string(static_cast<int>(std::lround(*alone))) + " s)");
    finish(result);
    return result;
}

// Returns before the search when nothing moves or some axis is unbounded; the result then lacks
// "trials" and the figures that follow it, which readers must allow for.
json Solve(const Level& level, const CheckOptions& options) {
    json result = header(level);
    std::unique_ptr<LevelRun> run = open(level, options, result);
    if (!run) return result;
    const Project::Core::LevelController& controller = run->Controller();
    const std::vector<Axis> axes = AxesOf(controller);
    result["obstacles"] = controller.DynamicObjects.size();
    result["mechanics"] = MechanicsOf(controller);
    bool searchable = !axes.empty();
    if (axes.empty()) result["problems"].push_back(level.Template + ": no obstacle moves, so there is nothing to drag");
    for (const Axis& axis : axes) {
        if (axis.Bounded()) continue;
        result["problems"].push_back(level.Template + ": '" + axis.Label + "' has no travel range (Range)");
        searchable = false;
    }
    if (!searchable) {
        finish(result);
        return result;
    }

    // Done once before the fork, so each copy starts without targets and a win has to come from
    // the drags.
    ForgetTargets(controller);
    const std::vector<AxisSearch> search = searchOf(axes, options.MaxTrials);
    long long trials = 1;
    for (const AxisSearch& s : search) {
        trials *= s.Samples;
        result["axes"].push_back({{"axis", s.Along.Label}, {"unit", s.Along.Unit()}, {"least", s.Along.Least},
                                  {"most", s.Along.Most}, {"step", s.Step}, {"samples", s.Samples}});
    }
    // Play 0 is the start pose left alone; play i + 1 is point i of the search.
    const auto plays = ForkEach(static_cast<int>(trials) + 1, *options.Plays, 64, [&](int i) {
        if (i > 0) {
            const std::vector<float> travel = pointOf(search, i - 1);
            for (std::size_t a = 0; a < search.size(); ++a) search[a].Along.Drag(travel[a]);
        }
        return playResult(run->PlayUntilWon(k_WinSeconds));
    });

    // Play 0 is judged apart from the search: it counts neither among the trials nor among the
    // crashed plays below.
    if (!plays[0]) result["problems"].push_back(level.Template + ": a play of the level crashed");
    if (const auto alone = wonIn(plays[0]))
        result["problems"].push_back(level.Template + ": won from its start pose with no drag (in " +
                                     std::to_string(static_cast<int>(std::lround(*alone))) + " s)");
    double played = 0;  // seconds of play simulated
    // Lost and crashed plays both count as the full k_WinSeconds, and play 0 is included.
    for (const auto& play : plays) played += wonIn(play).value_or(k_WinSeconds);
    int wins = 0;
    int crashed = 0;
    std::optional<double> quickest;
    long long quickestAt = -1;
    for (long long i = 1; i <= trials; ++i) {
        const auto& play = plays[static_cast<std::size_t>(i)];
        if (!play) ++crashed;
        const auto won = wonIn(play);
        if (!won) continue;
        ++wins;
        // Only a strictly shorter win replaces the last, so of equal times the lowest point is
        // kept, whatever order the plays finished in.
        if (!quickest || *won < *quickest) {
            quickest = won;
            quickestAt = i - 1;
        }
    }
    if (crashed > 0) result["problems"].push_back(level.Template + ": " + std::to_string(crashed) + " plays crashed");
    result["trials"] = trials;
    result["playedSeconds"] = played;
    result["wins"] = wins;
    // Each axis has at least one sample, so trials is never zero. A crashed play stays in the
    // total as a play not won; 300 wins in 2400 trials give 0.125.
    result["winningShare"] = static_cast<double>(wins) / static_cast<double>(trials);
    result["quickestWin"] = quickest ? json(*quickest) : json(nullptr);
    result["drags"] = json::array();
    if (quickest) {
        // Only the index of the best play was kept; the same grid turns it back into the travels
        // that play used.
        const std::vector<float> travel = pointOf(search, quickestAt);
        for (std::size_t a = 0; a < search.size(); ++a)
            result["drags"].push_back({{"axis", search[a].Along.Label}, {"travel", travel[a]}, {"unit", search[a].Along.Unit()}});
    } else {
        result["problems"].push_back(level.Template + ": no winning drag found in " + std::to_string(trials) + " plays");
    }
    finish(result);
    return result;
}

}  // namespace levels
