#pragma once
// DemoWorld: the engine's show scene in 3D. A gradient sky with a little fog, a floor, a lit box
// in the middle of the screen with an outline, one mesh of every other kind around it, confetti
// over the box and an impact puff beside it. The app shows it (--demo, with a canvas on top), the
// screenshot tests check its pixels and the render benchmark times it.
//
// Both effects are stepped by hand (ParticleTime::Manual) and not playing: whoever shows the
// world decides when and how they run.
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace engine {

class Scene;

struct DemoWorld {
    static inline const Color k_BoxColor = Color::FromBytes(240, 96, 84);
    static inline const Color k_OutlineColor = Color::FromBytes(255, 214, 40);
    static constexpr float k_OutlineWidth = 12;

    Camera* MainCamera = nullptr;
    MeshRenderer* Box = nullptr;
    ParticleEffect* Confetti = nullptr;
    ParticleEffect* Puff = nullptr;
};

/// Builds the world into `scene` and resets the active render settings to its look.
DemoWorld BuildDemoWorld(Scene& scene);

}  // namespace engine
