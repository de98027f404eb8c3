// Drawn frames of the real game at each quality level, at a phone's 540 x 960, offscreen on this
// machine's OpenGL (Mesa llvmpipe: software, about as fast as a low-end phone's GPU).
//
// Per level, the autoplayer plays the first level on a fresh data folder and every drawn frame is
// timed to the end of its drawing (glFinish), after a warm-up. Goal: the low level under 25 ms a
// frame; the high level is the full look and is only measured.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GameLaunch.h"
#include "platform/log/Log.h"
#include "platform/render/GLRenderer.h"

using namespace engine;
using Wall = std::chrono::steady_clock;

namespace {

constexpr PixelSize k_Size{540, 960};
constexpr int k_WarmUpFrames = 30;
constexpr int k_MeasuredFrames = 240;
constexpr double k_LowGoalMs = 25;

/// The median drawn frame of the game at `level`, in milliseconds; negative when it cannot run.
double medianFrameMs(QualityLevel level) {
    std::vector<double> frames;
    const std::string name(QualityName(level));
    bench::LaunchGame({.Mode = Display::Offscreen, .Size = k_Size, .Quality = level}, name.c_str(), [](double) {},
                      [&](GameHost& host) {
                          bench::AddAutoPlayer(host, 1000);  // plays on for as long as it is measured
                          for (int i = 0; i < k_WarmUpFrames + k_MeasuredFrames; ++i) {
                              const Wall::time_point start = Wall::now();
                              host.Frame();
                              glFinish();  // count the drawing, not only its submission
                              if (i >= k_WarmUpFrames)
                                  frames.push_back(std::chrono::duration<double, std::milli>(Wall::now() - start).count());
                          }
                          return 0;
                      });
    if (frames.empty()) return -1;
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    return frames[frames.size() / 2];
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    std::printf("drawn game frames at %dx%d, median of %d:\n", k_Size.Width, k_Size.Height, k_MeasuredFrames);
    for (const QualityLevel level : {QualityLevel::High, QualityLevel::Medium, QualityLevel::Low}) {
        const double ms = medianFrameMs(level);
        if (ms < 0) return 1;
        const GLRendererOptions o = GLRendererOptions::AtQuality(level);
        std::printf("  %-6s (%dx MSAA, %d shadow taps of a %4d map, %3.0f%% resolution) %6.2f ms/frame",
                    std::string(QualityName(level)).c_str(), o.Samples, o.ShadowTaps, o.ShadowMapSize, 100.0 * o.Resolution, ms);
        if (level == QualityLevel::Low) {
            std::printf("  goal: under %.0f ms (%s)", k_LowGoalMs, ms < k_LowGoalMs ? "met" : "MISSED");
        }
        std::printf("\n");
    }
    return 0;
}
