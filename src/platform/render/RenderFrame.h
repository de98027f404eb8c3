#pragma once
// RenderFrame: everything one frame draws, as plain data. The render system fills it from the
// scene; benchmarks and tests may fill it by hand. Renderers only read it.
//
// Pass order per view: clear (colour or depth), soft shadows from the light, opaque meshes, the sky
// where they left the screen empty, outlines, see-through meshes back to front, particles. The UI draw list goes on top of all views.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UIDrawList.h"

namespace engine {

struct PixelSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct MeshInstance {
    MeshId Mesh = 0;
    Matrix4 World{1};
    Color Base{1, 1, 1, 1};
    Color Rim{1, 1, 1, 0};
    bool CastShadows = true;
};

struct OutlineInstance {
    MeshId Mesh = 0;
    Matrix4 World{1};
    Color Tint{1, 1, 1, 1};
    float WidthPixels = 3;  // on this frame's target
};

struct ParticleInstance {
    Vector3 Position{0, 0, 0};
    float Size = 0.1f;
    Color Tint{1, 1, 1, 1};
    Quaternion Orientation{1, 0, 0, 0};  // confetti only
    ParticleStyle Style = ParticleStyle::Puff;
};

struct LightState {
    bool Present = false;
    Vector3 Direction{0, -1, 0};  // the way the light travels, unit length
    Color Tint{1, 1, 1, 1};
    float Intensity = 1;
    float ShadowStrength = 0.45f;
};

/// One camera's share of the frame.
struct ViewDraw {
    Matrix4 View{1};
    Matrix4 Projection{1};
    Vector3 Eye{0, 0, 0};
    CameraClear Clear = CameraClear::Sky;
    Color Background{0, 0, 0, 1};
    std::vector<MeshInstance> Meshes;
    std::vector<OutlineInstance> Outlines;
    std::vector<ParticleInstance> Particles;
};

struct RenderFrame {
    PixelSize Size{1080, 1920};
    RenderSettings Settings;
    LightState Light;
    std::vector<ViewDraw> Views;  // in drawing order
    const UIDrawList* UI = nullptr;
};

/// What the last frame cost. Every draw call of every pass counts, shadow and UI ones included.
struct FrameStats {
    int DrawCalls = 0;
    std::int64_t Triangles = 0;
    int MeshInstances = 0;
    int Particles = 0;
    int Views = 0;
    /// UI draw calls that scroll their texture (a UVPan).
    int ScrolledUIDraws = 0;
};

}  // namespace engine
