// Frame cost of a demo-like scene drawn offscreen at 1080 x 1920 (Mesa llvmpipe here): a floor, a
// dozen lit meshes of several kinds with one outline, 200 particles and a UI of 50 quads.
// Measured side by side in one run: the OpenGL backend with 4x MSAA and without, and the null
// backend (the cost of collecting the scene and planning the draws, with no drawing).
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr PixelSize k_Size{1080, 1920};
constexpr int k_WarmUpFrames = 5;
constexpr double k_MeasureSeconds = 3.0;
constexpr float k_FrameSeconds = 1.0f / 60;

struct DemoScene {
    Scene scene;
    std::vector<ParticleEffect*> effects;
    UITexture atlas;
    UIDrawList ui;

    DemoScene() {
        GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.GetTransform().SetPosition({0, 9, -12});
        cam.GetTransform().SetEulerAngles({35, 0, 0});
        cam.AddComponent<Camera>().SetFieldOfView(55);
        GameObject& sun = scene.CreateGameObject("Sun");
        sun.GetTransform().SetEulerAngles({50, 30, 0});
        sun.AddComponent<Light>();

        add({.Kind = MeshKind::Plane, .Size = {60, 1, 100}}, {0, 0, 20}, {0.6f, 0.8f, 0.75f, 1}).SetCastShadows(false);
        const MeshShape shapes[] = {
            {.Kind = MeshKind::Box, .Size = {1.5f, 1.5f, 1.5f}},
            {.Kind = MeshKind::RoundedBox, .Size = {3, 0.6f, 1}, .Radius = 0.25f},
            {.Kind = MeshKind::Sphere, .Radius = 0.6f},
            {.Kind = MeshKind::Cylinder, .Radius = 0.5f, .Height = 1.5f},
            {.Kind = MeshKind::Capsule, .Radius = 0.4f, .Height = 1.8f},
            {.Kind = MeshKind::Cone, .Radius = 0.6f, .Height = 1.2f},
            {.Kind = MeshKind::Torus, .Radius = 0.7f, .TubeRadius = 0.2f},
        };
        for (int i = 0; i < 12; ++i) {
            const float x = static_cast<float>(i % 4) * 3.0f - 4.5f, z = static_cast<float>(i / 4) * 3.5f;
            MeshRenderer& r = add(shapes[i % 7], {x, 1, z}, Color::FromBytes(80 + 13 * i, 200 - 9 * i, 120 + 10 * i));
            if (i == 5) r.GetGameObject().AddComponent<Outline>().SetColor({1, 0.85f, 0.2f, 1});
        }
        for (ParticleStyle style : {ParticleStyle::Confetti, ParticleStyle::Puff}) {
            GameObject& go = scene.CreateGameObject("fx");
            go.GetTransform().SetPosition({style == ParticleStyle::Puff ? 3.0f : -3.0f, 1, 2});
            auto& fx = go.AddComponent<ParticleEffect>();
            fx.Style = style;
            fx.TimeMode = ParticleTime::Manual;
            fx.Looping = true;
            fx.Duration = 1;
            fx.Lifetime = {1, 1};
            fx.RatePerSecond = 100;  // 100 alive per effect once warm
            fx.MaxParticles = 100;
            fx.Size = {0.2f, 0.4f};
            fx.SpinSpeed = {100, 400};
            fx.Play();
            fx.Step(1.5f);  // full from the first measured frame
            effects.push_back(&fx);
        }
        atlas.Id = 1;
        atlas.Version = 1;
        atlas.Width = atlas.Height = 64;
        atlas.Pixels.assign(64 * 64 * 4, 255);
        for (int i = 0; i < 50; ++i) {
            const float x = static_cast<float>(i % 5) * 200 + 40, y = static_cast<float>(i / 5) * 180 + 40;
            const Vector2 corners[4] = {{x, y}, {x + 160, y}, {x + 160, y + 120}, {x, y + 120}};
            const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            ui.AddQuad(&atlas, corners, uvs, {1, 1, 1, 0.5f});
        }
    }

    MeshRenderer& add(const MeshShape& shape, const Vector3& position, const Color& color) {
        GameObject& go = scene.CreateGameObject("mesh");
        go.GetTransform().SetPosition(position);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetShape(shape);
        r.GetMaterial().BaseColor = color;
        return r;
    }

    void Advance() {
        for (ParticleEffect* fx : effects) fx->Step(k_FrameSeconds);
    }
};

struct Result {
    double Fps = 0;
    FrameStats Stats;
};

Result Measure(DemoScene& demo, Renderer& renderer, RenderSurface* surface, bool finish) {
    RenderSystem system(demo.scene, renderer, surface);
    system.SetScreenSize(k_Size);
    system.SetUIProvider([&demo] { return &demo.ui; });
    for (int i = 0; i < k_WarmUpFrames; ++i) {
        demo.Advance();
        system.Render();
    }
    if (finish) glFinish();
    int frames = 0;
    const auto start = WallClock::now();
    double elapsed = 0;
    while (elapsed < k_MeasureSeconds) {
        demo.Advance();
        system.Render();
        if (finish) glFinish();  // count the drawing, not only its submission
        ++frames;
        elapsed = std::chrono::duration<double>(WallClock::now() - start).count();
    }
    return {frames / elapsed, system.Stats()};
}

void Print(const char* name, const Result& r) {
    std::printf("%-28s %8.1f fps  %6.2f ms/frame  %3d draw calls  %7lld triangles  %d particles\n", name, r.Fps,
                1000.0 / r.Fps, r.Stats.DrawCalls, static_cast<long long>(r.Stats.Triangles), r.Stats.Particles);
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    DemoScene demo;
    std::string error;
    auto context = OffscreenContext::Create(k_Size, &error);
    if (!context) {
        std::printf("no offscreen OpenGL context: %s\n", error.c_str());
        return 1;
    }
    std::printf("OpenGL: %s, %s; %dx%d\n", glGetString(GL_RENDERER), glGetString(GL_VERSION), k_Size.Width, k_Size.Height);

    Result msaa, plain;
    {
        auto renderer = GLRenderer::Create({.Samples = 4}, &error);
        if (!renderer) return std::printf("renderer: %s\n", error.c_str()), 1;
        msaa = Measure(demo, *renderer, context.get(), true);
    }
    {
        auto renderer = GLRenderer::Create({.Samples = 1}, &error);
        if (!renderer) return std::printf("renderer: %s\n", error.c_str()), 1;
        plain = Measure(demo, *renderer, context.get(), true);
    }
    NullRenderer null;
    const Result collect = Measure(demo, null, nullptr, false);

    Print("OpenGL, 4x MSAA", msaa);
    Print("OpenGL, no MSAA", plain);
    Print("null (collect and plan)", collect);
    std::printf("MSAA costs %.2fx the frame time of no MSAA; collecting is %.3f%% of an MSAA frame\n", plain.Fps / msaa.Fps,
                100.0 * msaa.Fps / collect.Fps);
    return 0;
}
