// deflect: the game's executable.
#include <cstdio>

#include "Options.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/random/Random.h"
#include "platform/routines/Routine.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {

/// A small scene that exercises the frame loop: spinning objects and a routine that counts seconds.
class Spinner : public Component {
public:
    float DegreesPerSecond = 90;
    void Update() override { GetTransform().Rotate({0, DegreesPerSecond * Time::DeltaTime(), 0}); }
};

class SecondsCounter : public Component {
public:
    int Seconds = 0;
    void Start() override { StartRoutine(count(this)); }

private:
    static Routine count(SecondsCounter* self) {
        for (;;) {
            co_await WaitForSeconds(1.0f);
            ++self->Seconds;
        }
    }
};

int runFrameLoopDemo(const app::Options& options) {
    Runtime runtime;
    Scene& scene = runtime.GetScene();
    for (int i = 0; i < 8; ++i) {
        GameObject& go = scene.CreateGameObject("Spinner " + std::to_string(i));
        go.AddComponent<Spinner>().DegreesPerSecond = 30.0f * static_cast<float>(i + 1);
    }
    auto& counter = scene.CreateGameObject("Clock").AddComponent<SecondsCounter>();

    const long frames = options.Frames > 0 ? options.Frames : 600;
    for (long f = 0; f < frames; ++f) runtime.Step(1.0 / 60.0);

    std::printf("Ran %ld frames headless: %.2f s of game time, %d seconds counted by a routine, %zu objects\n",
                frames, Time::TimeSinceStart(), counter.Seconds, scene.ObjectCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "deflect: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    if (options->Help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    if (options->Seed) Random::Seed(*options->Seed);
    DataFolder::SetCurrent(DataFolder::Resolve(options->DataDir));
    if (!options->Headless && app::NoDisplay()) std::puts("No display found (DISPLAY and WAYLAND_DISPLAY are unset): running headless.");
    return runFrameLoopDemo(*options);
}
