// The level tool's solver over the shipped levels: how many levels one core solves per second, and
// how fast it simulates play against the game's own frame (1x is a player's real time).
//
// Every level of GameConfig is solved once with one process at a time (one core), plays forked from
// the loaded level as deflect-levels does, then all of them again on every core. Goals: the whole
// set in under 60 s on this machine's cores, simulation at least 50x real time per core.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "LevelChecks.h"
#include "platform/assets/AssetStore.h"
#include "platform/log/Log.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    engine::Log::SetConsoleEnabled(false);
    engine::AssetStore store(engine::AssetStore::DefaultRoot());
    std::string error;
    const std::vector<levels::Level> all = levels::ConfiguredLevels(store, &error);
    engine::AssetStore::SetCurrent(nullptr);
    if (all.empty()) {
        std::fprintf(stderr, "bench_levels: %s\n", error.c_str());
        return 1;
    }

    levels::Slots oneCore(1);
    const levels::CheckOptions alone{store.Root(), &oneCore};
    double played = 0;
    int solved = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const levels::Level& level : all) {
        const auto result = levels::Solve(level, alone);
        played += result.value("playedSeconds", 0.0);
        solved += result.value("ok", false) ? 1 : 0;
    }
    const double oneCoreSeconds = secondsSince(start);

    const int cores = levels::Cores();
    levels::Slots everyCore(cores);
    levels::Slots levelSlots(cores);
    const levels::CheckOptions shared{store.Root(), &everyCore};
    const auto parallelStart = std::chrono::steady_clock::now();
    levels::ForkEach(static_cast<int>(all.size()), levelSlots, 64,
                     [&](int i) { return levels::Solve(all[static_cast<std::size_t>(i)], shared).value("ok", false) ? "ok" : "no"; });
    const double parallelSeconds = secondsSince(parallelStart);

    std::printf("levels solved: %d of %zu\n", solved, all.size());
    std::printf("one core: %.2f s for the set, %.3f levels per second per core\n", oneCoreSeconds,
                static_cast<double>(all.size()) / oneCoreSeconds);
    std::printf("simulation: %.0f s of play in %.2f s on one core = %.0fx real time (goal: at least 50x)\n", played,
                oneCoreSeconds, played / oneCoreSeconds);
    std::printf("every core (%d): %.2f s for the set (goal: under 60 s)\n", cores, parallelSeconds);
    return solved == static_cast<int>(all.size()) ? 0 : 1;
}
