// Tween update cost: 5,000 endless yoyo moves of object positions advanced for 2,000 frames,
// against a hand-written loop that eases the same positions the same way, side by side in one run.
// The difference is the engine's own overhead per tween and frame (handles, callbacks, loops).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TransformTweens.h"

using Clock = std::chrono::steady_clock;
using namespace engine;

namespace {

constexpr int k_Tweens = 5000;
constexpr int k_Frames = 2000;
// At this step 2,000 frames simulate about 33 seconds. One 0.75 second pass lasts 45 frames, so
// each object turns round about 44 times and the yoyo branch is exercised in both runs.
constexpr float k_Frame = 1.0f / 60;
constexpr float k_Duration = 0.75f;
constexpr double k_GoalNs = 100;  // per tween and frame

double secondsSince(Clock::time_point begin) { return std::chrono::duration<double>(Clock::now() - begin).count(); }

std::vector<Transform*> makeObjects(Scene& scene) {
    std::vector<Transform*> transforms;
    for (int i = 0; i < k_Tweens; ++i) transforms.push_back(&scene.CreateGameObject("mover").GetTransform());
    return transforms;
}

// Times only the update loop: objects and tweens are created before the clock starts.
// Tweens::LocalMove is given no engine, so the local one has to be made current first, and it is
// cleared again before return so that no pointer to a destroyed local stays behind.
double runEngine() {
    Scene scene;
    TweenEngine tweens;
    TweenEngine::SetCurrent(&tweens);
    for (Transform* t : makeObjects(scene))
        Tweens::LocalMove(*t, {0, 1, 0}, k_Duration).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    const auto begin = Clock::now();
    for (int f = 0; f < k_Frames; ++f) tweens.Update(k_Frame, k_Frame);
    const double seconds = secondsSince(begin);
    TweenEngine::SetCurrent(nullptr);
    return seconds;
}

double runByHand() {
    Scene scene;
    const std::vector<Transform*> transforms = makeObjects(scene);
    std::vector<double> elapsed(transforms.size(), 0.0);
    const auto begin = Clock::now();
    for (int f = 0; f < k_Frames; ++f) {
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            // For example, at 1.0 s elapsed, passes is 1.333, so pass is 1 and local is 0.333. The
            // odd pass runs backwards, which turns local into 0.667 before easing.
            elapsed[i] += k_Frame;
            const double passes = elapsed[i] / k_Duration;
            const int pass = static_cast<int>(passes);
            float local = static_cast<float>(passes - pass);
            if (pass % 2 == 1) local = 1 - local;
            transforms[i]->SetLocalPosition(Vector3(0, EaseValue(Ease::InOutSine, local), 0));
        }
    }
    return secondsSince(begin);
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    // The result is dropped, so first-run costs such as memory growth and cold caches do not count
    // against the engine in the comparison.
    runEngine();  // warm up
    const double engineSeconds = runEngine();
    const double handSeconds = runByHand();
    // There are 10 million tween updates in a run, so one second of loop time equals 100 ns each,
    // exactly the goal.
    const double perTweenNs = engineSeconds * 1e9 / k_Frames / k_Tweens;
    const double handNs = handSeconds * 1e9 / k_Frames / k_Tweens;
    std::printf("tweens: %d endless yoyo position tweens, %d frames\n", k_Tweens, k_Frames);
    std::printf("  engine:  %.1f ns per tween and frame (goal: under %.0f ns) %s\n", perTweenNs, k_GoalNs,
                perTweenNs < k_GoalNs ? "OK" : "MISSED");
    std::printf("  by hand: %.1f ns per tween and frame; engine / by hand = %.2f\n", handNs, perTweenNs / handNs);
    return 0;
}
