// Frame cost of the engine's demo world drawn offscreen at 1080 x 1920 (Mesa llvmpipe here): a
// floor, lit meshes of every kind with one outline, looping confetti and puffs (the particle count
// is printed) and a UI of 50 quads.
// Measured side by side in one run: the OpenGL backend with 4x MSAA and without, and the null
// backend (the cost of collecting the scene and planning the draws, with no drawing).
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/render/DemoWorld.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

constexpr PixelSize k_Size{1080, 1920};
constexpr int k_WarmUpFrames = 5;
constexpr double k_MeasureSeconds = 3.0;
constexpr float k_FrameSeconds = 1.0f / 60;

/// The engine's demo world with both effects looping, and a UI of 50 half-transparent quads.
struct DemoScene {
    Scene scene;
    DemoWorld world = BuildDemoWorld(scene);
    UITexture atlas;
    UIDrawList ui;

    DemoScene() {
        for (ParticleEffect* fx : {world.Confetti, world.Puff}) {
            fx->Looping = true;
            fx->Play();
            fx->Step(4);  // as full from the first measured frame as it will stay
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

    void Advance() {
        for (ParticleEffect* fx : {world.Confetti, world.Puff}) fx->Step(k_FrameSeconds);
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
