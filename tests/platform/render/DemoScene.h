#pragma once
// The engine's demo world (platform/render/DemoWorld.h) in a scene of its own, for the render
// tests, with a UI quad of a solid texture at the bottom-left corner.
#include "platform/render/DemoWorld.h"
#include "platform/render/Light.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UIDrawList.h"
#include "platform/scene/Scene.h"

namespace demo {

using namespace engine;

inline const Color k_BoxColor = DemoWorld::k_BoxColor;
inline const Color k_OutlineColor = DemoWorld::k_OutlineColor;
constexpr float k_OutlineWidth = DemoWorld::k_OutlineWidth;
inline const Color k_UIColor = Color::FromBytes(40, 200, 90);
constexpr float k_UISize = 0.1f;  // the UI quad's side as a share of the screen width

struct DemoScene {
    Scene scene;
    DemoWorld world = BuildDemoWorld(scene);
    Camera* camera = world.MainCamera;
    ParticleEffect* confetti = world.Confetti;
    ParticleEffect* puff = world.Puff;
    UITexture uiTexture;
    UIDrawList ui;

    DemoScene() {
        uiTexture.Id = 77;
        uiTexture.Version = 1;
        uiTexture.Width = uiTexture.Height = 4;
        for (int i = 0; i < 16; ++i)
            uiTexture.Pixels.insert(uiTexture.Pixels.end(), {40, 200, 90, 255});
    }

    /// The UI quad at the bottom-left corner, sized to the screen: `side` pixels from (margin, margin).
    const UIDrawList& BuildUI(PixelSize size) {
        ui.Clear();
        const float side = k_UISize * static_cast<float>(size.Width);
        const float m = side * 0.25f;
        const Vector2 corners[4] = {{m, m}, {m + side, m}, {m + side, m + side}, {m, m + side}};
        const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        ui.AddQuad(&uiTexture, corners, uvs, {1, 1, 1, 1});
        return ui;
    }
};

}  // namespace demo
