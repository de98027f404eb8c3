// The real game: start-up to the first frame, and the cost of a frame while the autoplayer plays.
//
// Start-up is timed twice, each in a process of its own (nothing warmed up by the other): headless
// (preference store, host, configuration, main scene, the first level) and drawn offscreen at
// 1080 x 1920 (also the OpenGL context, shaders, the sprite atlas and the font, and the first
// frame drawn). Then, headless, the autoplayer plays the first five levels (the bonus level
// included) and every frame is timed: the whole game loop (input, UI, components, routines,
// tweens, physics, audio, the draw plan for a null renderer), and the process's resident memory is
// sampled every frame. Goals: start-up 0.06 s headless and 0.3 s drawn; frames 1 ms on average and
// 4 ms at the 99th percentile, leaving the rest of a 60 Hz frame to the GPU; at most 40 MB
// resident while playing headless.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "GameLaunch.h"
#include "platform/log/Log.h"

using namespace engine;
using Wall = std::chrono::steady_clock;

namespace {

constexpr int k_Levels = 5;
constexpr double k_HeadlessGoalSeconds = 0.06;
constexpr double k_DrawnGoalSeconds = 0.3;
constexpr double k_PlayingMemoryGoalMB = 40;

double millisecondsSince(Wall::time_point start) {
    return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

/// Prints the start-up time next to its goal.
std::function<void(double)> startUp(const char* what, double goalSeconds) {
    return [=](double seconds) {
        std::printf("start-up to the first frame, %-9s %6.3f s (goal < %.2f s)\n", what, seconds, goalSeconds);
    };
}

int timeAutoplay(GameHost& host) {
    app::AutoPlayer& player = bench::AddAutoPlayer(host, k_Levels);
    std::vector<double> frames;
    double peakMB = 0;
    while (!player.Done()) {
        const Wall::time_point start = Wall::now();
        host.Frame();
        frames.push_back(millisecondsSince(start));
        peakMB = std::max(peakMB, bench::ResidentMB());
    }
    std::sort(frames.begin(), frames.end());
    double total = 0;
    for (double f : frames) total += f;
    const auto at = [&](double q) { return frames[static_cast<std::size_t>(q * (frames.size() - 1))]; };
    std::printf("headless game frame, the whole loop with a null renderer, while playing %d levels (%zu frames, %s):"
                " mean %.3f ms, median %.3f, p99 %.3f, worst %.3f (goals: mean 1, p99 4)\n",
                k_Levels, frames.size(), player.Succeeded() ? "all won" : "NOT ALL WON", total / frames.size(), at(0.5),
                at(0.99), frames.back());
    std::printf("resident memory while playing headless: peak %.1f MB (goal < %.0f MB)\n", peakMB, k_PlayingMemoryGoalMB);
    return player.Succeeded() ? 0 : 1;
}

/// Runs `body` in a child process, so that each launch starts cold.
template <class Body>
int inChild(Body body) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const int code = body();
        std::fflush(stdout);
        std::_Exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    const auto none = [](GameHost&) { return 0; };
    const auto headless = [](const std::function<int(GameHost&)>& play) {
        return bench::LaunchGame(bench::WithSound(Display::None), "headless", startUp("headless", k_HeadlessGoalSeconds), play);
    };
    int code = inChild([&] { return headless(none); });
    code |= inChild([&] {
        return bench::LaunchGame(bench::WithSound(Display::Offscreen), "drawn", startUp("drawn", k_DrawnGoalSeconds), none);
    });
    code |= inChild([&] { return headless(timeAutoplay); });
    return code;
}
