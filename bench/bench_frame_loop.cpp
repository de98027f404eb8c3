// The headless frame loop: what a frame costs with nothing drawn, and with a null renderer.
//
// Updates: 10,000 components that each override Update (and as many that override nothing, which
// must cost nothing per frame) run for 2,000 frames on the virtual clock; the cost is the whole
// frame (all phases) divided by the updating components.
//
// Drawing: a level-sized set of drawn components (a camera, a light, 300 mesh renderers, one
// outline over a group of them, 4 particle effects) runs headless with the render system and the
// null renderer, first alone and then among 10,000 objects that draw nothing (a UI-like tree of
// idle components). Per frame it prints the whole frame and the render system's part of it
// (collecting the frame from the scene and planning its draws). Goal: the objects that draw
// nothing add nothing to drawing (ratio under 1.5), since drawing reads the scene's lists of
// running renderers instead of walking the scene.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Runtime.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr int k_Updating = 10000;
constexpr int k_Frames = 2000;
constexpr int k_Renderers = 300;
constexpr int k_Effects = 4;
constexpr int k_Bystanders = 10000;
constexpr double k_FrameSeconds = 1.0 / 60.0;

class Spinner : public Component {
public:
    float Angle = 0;
    void Update() override { Angle += Time::DeltaTime() * 90.0f; }
};

class Idle : public Component {};

double microsecondsPerCall(int calls, auto body) {
    const auto begin = WallClock::now();
    for (int i = 0; i < calls; ++i) body();
    return std::chrono::duration<double, std::micro>(WallClock::now() - begin).count() / calls;
}

void measureUpdates() {
    Runtime runtime;
    Scene& scene = runtime.GetScene();
    for (int i = 0; i < k_Updating; ++i) {
        GameObject& go = scene.CreateGameObject("spinner");
        go.AddComponent<Spinner>();
        go.AddComponent<Idle>();
    }
    for (int i = 0; i < 100; ++i) runtime.Step(k_FrameSeconds);  // warm up: starts, list merges
    const double perComponentNs = microsecondsPerCall(k_Frames, [&] { runtime.Step(k_FrameSeconds); }) * 1000 / k_Updating;
    std::printf("updates: %d updating components, %d frames, nothing drawn\n", k_Updating, k_Frames);
    std::printf("  per component and frame: %.1f ns (goal: under 50 ns) %s\n", perComponentNs,
                perComponentNs < 50 ? "OK" : "MISSED");
}

void buildDrawn(Scene& scene) {
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.GetTransform().SetPosition({0, 10, -15});
    cam.GetTransform().SetEulerAngles({35, 0, 0});
    cam.AddComponent<Camera>();
    scene.CreateGameObject("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50, 30, 0});
    GameObject& level = scene.CreateGameObject("Level");
    const MeshShape shapes[] = {{.Kind = MeshKind::Box}, {.Kind = MeshKind::Sphere}, {.Kind = MeshKind::Cylinder}};
    for (int i = 0; i < k_Renderers; ++i) {
        GameObject& go = scene.CreateGameObject("piece", &level.GetTransform());
        go.GetTransform().SetPosition({static_cast<float>(i % 20) - 10, 0.5f, static_cast<float>(i / 20)});
        go.AddComponent<MeshRenderer>().SetShape(shapes[i % 3]);
    }
    level.GetTransform().GetChild(0)->GetGameObject().AddComponent<Outline>();
    for (int i = 0; i < k_Effects; ++i) {
        auto& fx = scene.CreateGameObject("fx", &level.GetTransform()).AddComponent<ParticleEffect>();
        fx.Looping = true;
        fx.RatePerSecond = 50;
        fx.Play();
    }
}

/// Idle objects in a UI-like tree: panels of ten children, each with a component.
void addBystanders(Scene& scene) {
    GameObject& canvas = scene.CreateGameObject("Canvas");
    for (int panel = 0; panel < k_Bystanders / 10; ++panel) {
        GameObject& p = scene.CreateGameObject("panel", &canvas.GetTransform());
        p.AddComponent<Idle>();
        for (int i = 0; i < 9; ++i) scene.CreateGameObject("item", &p.GetTransform()).AddComponent<Idle>();
    }
}

struct DrawnFrame {
    double Frame = 0;   // microseconds
    double Render = 0;  // of which the render system
};

/// The render system, timed inside the frame loop.
class TimedRender final : public FrameSystem {
public:
    explicit TimedRender(RenderSystem& inner) : m_Inner(inner) {}
    void Render() override {
        const auto begin = WallClock::now();
        m_Inner.Render();
        Spent += std::chrono::duration<double, std::micro>(WallClock::now() - begin).count();
    }
    double Spent = 0;

private:
    RenderSystem& m_Inner;
};

/// The fastest of a few batches of frames, so that a busy machine disturbs the figures less.
DrawnFrame measureDrawn(bool withBystanders) {
    constexpr int k_Batches = 5;
    Runtime runtime;
    Scene& scene = runtime.GetScene();
    NullRenderer renderer;
    RenderSystem render(scene, renderer);
    TimedRender timed(render);
    runtime.AddSystem(timed);
    buildDrawn(scene);
    if (withBystanders) addBystanders(scene);
    for (int i = 0; i < 100; ++i) runtime.Step(k_FrameSeconds);
    DrawnFrame best{1e30, 0};
    for (int batch = 0; batch < k_Batches; ++batch) {
        timed.Spent = 0;
        const double frame = microsecondsPerCall(k_Frames / k_Batches, [&] { runtime.Step(k_FrameSeconds); });
        if (frame < best.Frame) best = {frame, timed.Spent / (k_Frames / k_Batches)};
    }
    return best;
}

void measureDrawing() {
    const DrawnFrame alone = measureDrawn(false);
    const DrawnFrame among = measureDrawn(true);
    std::printf("drawing, headless (null renderer): %d mesh renderers, 1 outline, %d particle effects, %d frames\n",
                k_Renderers, k_Effects, k_Frames);
    const auto line = [](const char* what, const DrawnFrame& f) {
        std::printf("  %-40s frame %7.1f us, of which the render system %7.1f us (%2.0f%%)\n", what, f.Frame, f.Render,
                    100 * f.Render / f.Frame);
    };
    line("alone:", alone);
    char among_label[64];
    std::snprintf(among_label, sizeof among_label, "among %d objects that draw nothing:", k_Bystanders);
    line(among_label, among);
    const double ratio = among.Render / alone.Render;
    std::printf("  render system among them / alone: %.2f (goal: under 1.5) %s\n", ratio, ratio < 1.5 ? "OK" : "MISSED");
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    measureUpdates();
    measureDrawing();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
