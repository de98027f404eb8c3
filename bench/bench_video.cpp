// The cross-promotion video: what decoding costs per frame at the panel's size, and what the game's
// drawn frame costs with the panel playing its video against without it.
//
// Decoding: every frame of each promotion clip (270 x 480, H.264) into RGBA, and the same clips read
// for their times only (what a run without drawing does). The game: the first level loaded on the
// welcome screen at a phone's 540 x 960, drawn offscreen (glFinish included), in alternating blocks
// with the panel shown and hidden, after a warm-up. Goal: the frame with the panel under 1.2 times
// the frame without.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "GameLaunch.h"
#include "platform/assets/AssetStore.h"
#include "platform/log/Log.h"
#include "platform/video/VideoDecoder.h"
#include "services/crosspromo/CrossPromoVid.h"

using namespace engine;
using Wall = std::chrono::steady_clock;

namespace {

constexpr int k_Clips = 3;
constexpr int k_WarmUpFrames = 60;
constexpr int k_Blocks = 8;
constexpr int k_BlockFrames = 30;
constexpr double k_Goal = 1.2;

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double msSince(Wall::time_point start) {
    return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

/// Median milliseconds per frame over every promotion clip.
double decodeMs(bool pixels) {
    std::vector<double> frames;
    for (int clip = 1; clip <= k_Clips; ++clip) {
        std::string error;
        auto decoder = VideoDecoder::OpenFile(
            AssetStore::DefaultRoot() / "video" / ("promo_" + std::to_string(clip) + ".mp4"), {}, &error);
        if (!decoder) {
            std::printf("promo_%d.mp4: %s\n", clip, error.c_str());
            return -1;
        }
        VideoFrame frame;
        for (Wall::time_point start = Wall::now(); decoder->Next(frame, pixels, &error); start = Wall::now())
            frames.push_back(msSince(start));
    }
    return median(frames);
}

/// Median drawn frame with the panel shown and hidden, in alternating blocks.
bool gameFrames(double& withPanel, double& without) {
    std::vector<double> shown, hidden;
    const int code = bench::LaunchGame(
        {.Mode = Display::Offscreen, .Size = {540, 960}}, "panel", [](double) {},
        [&](GameHost& host) {
            auto* panel = host.GetScene().FindObjectOfType<TessalySDKSlim::CrossPromoVid>(true);
            if (!panel) return std::printf("the main scene has no cross-promotion panel\n"), 1;
            for (int i = 0; i < k_WarmUpFrames; ++i) host.Frame();
            for (int block = 0; block < 2 * k_Blocks; ++block) {
                const bool show = block % 2 == 0;
                panel->GetGameObject().SetActive(show);
                for (int i = 0; i < k_BlockFrames; ++i) {
                    const Wall::time_point start = Wall::now();
                    host.Frame();
                    glFinish();
                    if (i >= 5) (show ? shown : hidden).push_back(msSince(start));  // past the clip's opening
                }
            }
            return 0;
        });
    withPanel = median(shown);
    without = median(hidden);
    return code == 0 && withPanel > 0 && without > 0;
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    const double decoded = decodeMs(true), timed = decodeMs(false);
    if (decoded < 0 || timed < 0) return 1;
    std::printf("promotion clips at 270x480, median per frame: decoded to RGBA %.3f ms, times only %.4f ms\n", decoded,
                timed);
    double withPanel = 0, without = 0;
    if (!gameFrames(withPanel, without)) return 1;
    const double ratio = withPanel / without;
    std::printf(
        "drawn game frame at 540x960, median: with the panel playing %.2f ms, without %.2f ms: %.2fx  goal: under "
        "%.1fx (%s)\n",
        withPanel, without, ratio, k_Goal, ratio < k_Goal ? "met" : "MISSED");
    return 0;
}
