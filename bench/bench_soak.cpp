// Memory over a long run: the game plays headless by itself, and the resident memory after a warm-up
// is compared with the resident memory after many more levels. Whatever the game keeps per level
// (records, objects, tweens, routines, log lines) shows up as growth. Goal: under 2% over 10,000
// levels.
//
//   bench_soak [LEVELS [WARM-UP]]     defaults: 1000 levels after a warm-up of 300
//
// 10,000 levels take about 12 minutes, so `make bench` runs the default and the output says what it
// ran and what that projects to; `./build/bench/bench_soak 10000` measures the goal itself.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "GameLaunch.h"
#include "platform/log/Log.h"

using namespace engine;

namespace {

constexpr int k_GoalLevels = 10000;
constexpr double k_GoalGrowthPercent = 2.0;

struct Memory {
    double ResidentMb = 0;
    double HeapMb = 0;  // allocated and not freed: growth here is kept memory, not the allocator's slack
};

Memory measure() { return {bench::ResidentMB(), static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0)}; }

/// Plays `levels` levels to their end; false when one was not won.
bool play(GameHost& host, int levels) {
    app::AutoPlayer& player = bench::AddAutoPlayer(host, levels);
    player.Progress = nullptr;
    while (!player.Done()) host.Frame();
    const bool won = player.Succeeded();
    host.GetScene().Destroy(player.GetGameObject());
    host.Frame();
    return won;
}

int positiveArgument(int argc, char** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    const int value = std::atoi(argv[index]);
    return value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int levels = positiveArgument(argc, argv, 1, 1000);
    const int warmUp = positiveArgument(argc, argv, 2, 300);
    Log::SetConsoleEnabled(false);
    return bench::LaunchGame(bench::WithSound(Display::None), "soak", [](double) {}, [&](GameHost& host) {
        const auto started = std::chrono::steady_clock::now();
        bool won = play(host, warmUp);
        const Memory warm = measure();
        won = play(host, levels) && won;
        const Memory soaked = measure();
        const double minutes =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60.0;

        const double growth = 100.0 * (soaked.ResidentMb - warm.ResidentMb) / warm.ResidentMb;
        const double perLevelKb = 1024.0 * (soaked.ResidentMb - warm.ResidentMb) / levels;
        std::printf("soak: %d levels after a warm-up of %d, headless, %.1f min (%s)\n", levels, warmUp, minutes,
                    won ? "all won" : "NOT ALL WON");
        std::printf("  resident memory: %.1f MB after the warm-up, %.1f MB after %d more levels: %+.2f%% "
                    "(%+.2f KB a level; goal: under %.0f%% over %d levels)\n",
                    warm.ResidentMb, soaked.ResidentMb, levels, growth, perLevelKb, k_GoalGrowthPercent,
                    k_GoalLevels);
        if (levels < k_GoalLevels)
            std::printf("  projected over %d levels at that rate: %+.2f%% (run `bench_soak %d` to measure it)\n",
                        k_GoalLevels, growth * k_GoalLevels / levels, k_GoalLevels);
        std::printf("  heap in use: %.2f MB after the warm-up, %.2f MB after: %+.2f KB a level\n", warm.HeapMb,
                    soaked.HeapMb, 1024.0 * (soaked.HeapMb - warm.HeapMb) / levels);
        return won ? 0 : 1;
    });
}
