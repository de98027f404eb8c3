// Frame loop cost per updating component, and the peak memory of the run.
//
// 10,000 components that each override Update (and a few that override nothing, which must cost
// nothing per frame) run for 2,000 frames on the virtual clock; the cost is the whole frame (all
// phases) divided by the updating components.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {
class Spinner : public Component {
public:
    float Angle = 0;
    void Update() override { Angle += Time::DeltaTime() * 90.0f; }
};

class Idle : public Component {};
}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    constexpr int k_Components = 10000;
    constexpr int k_Frames = 2000;
    Runtime runtime;
    Scene& scene = runtime.GetScene();
    for (int i = 0; i < k_Components; ++i) {
        GameObject& go = scene.CreateGameObject("spinner");
        go.AddComponent<Spinner>();
        go.AddComponent<Idle>();
    }
    for (int i = 0; i < 100; ++i) runtime.Step(1.0 / 60.0);  // warm up: starts, list merges

    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < k_Frames; ++i) runtime.Step(1.0 / 60.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double perComponentNs = seconds * 1e9 / k_Frames / k_Components;
    std::printf("frame loop: %d updating components, %d frames\n", k_Components, k_Frames);
    std::printf("  per component and frame: %.1f ns (goal: under 50 ns) %s\n", perComponentNs,
                perComponentNs < 50 ? "OK" : "MISSED");
    std::printf("  peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
