/*
 * Builds one fixed 3D scene and a UI quad for render tests to draw. Constructing a DemoScene first
 * resets the shared RenderSettings, then creates the camera, light, meshes and two particle
 * effects through scene, keeping plain pointers that are usable only while those objects live. The
 * UI is built separately: ui holds no quad until BuildUI is called with the target's size.
 */
#pragma once
// A small scene for the render tests: a gradient sky, a floor, a lit box in the middle of the
// screen with an outline, a few other shapes around it, confetti and a UI quad with a solid texture.
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UIDrawList.h"
#include "platform/scene/Scene.h"

namespace demo {

using namespace engine;

inline const Color k_BoxColor = Color::FromBytes(240, 96, 84);
inline const Color k_OutlineColor = Color::FromBytes(255, 214, 40);
constexpr float k_OutlineWidth = 12;
// The constructor fills uiTexture with these same bytes written out again, so a change here must
// be repeated there.
inline const Color k_UIColor = Color::FromBytes(40, 200, 90);
constexpr float k_UISize = 0.1f;  // the UI quad's side as a share of the screen width

// Returns the component by reference, so a caller can chain further settings, as the floor does
// with SetCastShadows(false), or keep its address, as the box does.
inline MeshRenderer& AddMesh(Scene& scene, const char* name, const MeshShape& shape, const Vector3& position,
                             const Color& color, const Vector3& euler = {0, 0, 0}) {
    GameObject& go = scene.CreateGameObject(name);
    go.GetTransform().SetPosition(position);
    go.GetTransform().SetEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetShape(shape);
    r.GetMaterial().BaseColor = color;
    return r;
}

struct DemoScene {
    Scene scene;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
    ParticleEffect* confetti = nullptr;
    ParticleEffect* puff = nullptr;
    UITexture uiTexture;
    UIDrawList ui;

    DemoScene() {
        // Active() hands out shared settings by reference. Assigning a fresh RenderSettings clears
        // what an earlier scene left, and it must come before the fog value, which it would
        // otherwise erase.
        RenderSettings& settings = RenderSettings::Active();
        settings = RenderSettings{};
        settings.FogDensity = 0.012f;

        GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        // From 9 units in front of the box, a 20 degree downward pitch drops 9 * tan(20) = 3.3
        // units, so the view axis meets z = 0 at about y = 0.9, close to the box's centre at y =
        // 1.
        cam.GetTransform().SetPosition({0, 4.2f, -9});
        cam.GetTransform().SetEulerAngles({20, 0, 0});
        camera = &cam.AddComponent<Camera>();
        camera->SetFieldOfView(50);

        GameObject& sun = scene.CreateGameObject("Sun");
        sun.GetTransform().SetEulerAngles({50, 30, 0});
        sun.AddComponent<Light>();

        AddMesh(scene, "Floor", {.Kind = MeshKind::Plane, .Size = {120, 1, 200}}, {0, 0, 60}, Color::FromBytes(150, 200, 190))
            .SetCastShadows(false);
        box = &AddMesh(scene, "Box", {.Kind = MeshKind::Box, .Size = {2, 2, 2}}, {0, 1, 0}, k_BoxColor);
        auto& outline = box->GetGameObject().AddComponent<Outline>();
        outline.SetColor(k_OutlineColor);
        outline.SetWidth(k_OutlineWidth);

        // Each y from here to the rounded box is half the shape's height (cylinder 1.6 / 2 = 0.8,
        // torus tube radius 0.25), so shapes centred on their origin rest on the floor at y = 0.
        AddMesh(scene, "Sphere", {.Kind = MeshKind::Sphere, .Radius = 0.8f}, {-2.6f, 0.8f, 1.6f}, Color::FromBytes(80, 150, 240));
        AddMesh(scene, "Cylinder", {.Kind = MeshKind::Cylinder, .Radius = 0.6f, .Height = 1.6f}, {2.7f, 0.8f, 1.4f},
                Color::FromBytes(250, 200, 70));
        AddMesh(scene, "Capsule", {.Kind = MeshKind::Capsule, .Radius = 0.45f, .Height = 2.0f}, {-2.2f, 1.0f, -2.4f},
                Color::FromBytes(170, 120, 230));
        AddMesh(scene, "Cone", {.Kind = MeshKind::Cone, .Radius = 0.6f, .Height = 1.4f}, {2.3f, 0.7f, -2.3f},
                Color::FromBytes(110, 210, 140));
        AddMesh(scene, "Torus", {.Kind = MeshKind::Torus, .Radius = 0.8f, .TubeRadius = 0.25f}, {-1.0f, 0.25f, 5.5f},
                Color::FromBytes(250, 150, 190));
        AddMesh(scene, "RoundedBox", {.Kind = MeshKind::RoundedBox, .Size = {3, 1.2f, 1.2f}, .Radius = 0.3f},
                {2.2f, 0.6f, 6.5f}, Color::FromBytes(120, 190, 250), {0, -20, 0});

        GameObject& fx = scene.CreateGameObject("Confetti");
        fx.GetTransform().SetPosition({0, 2.2f, 0.5f});
        confetti = &fx.AddComponent<ParticleEffect>();
        confetti->Style = ParticleStyle::Confetti;
        confetti->TimeMode = ParticleTime::Manual;
        confetti->Bursts = {{0, 120}};
        confetti->ConeAngle = 35;
        confetti->Speed = {6, 9};
        confetti->Lifetime = {2.5f, 3.5f};
        confetti->Size = {0.16f, 0.24f};
        confetti->Gravity = 0.6f;
        confetti->Drag = 1.2f;
        confetti->SpinSpeed = {200, 500};
        confetti->StartColors = {Color::FromBytes(255, 90, 90), Color::FromBytes(255, 200, 60), Color::FromBytes(90, 200, 255),
                                 Color::FromBytes(120, 230, 120), Color::FromBytes(230, 120, 255)};
        // The keys stay white, so only alpha changes: full until 80% of the life, then down to 0.
        // For a life of 2.5 s the fade covers the last 0.5 s.
        confetti->ColorOverLife = {{0, {1, 1, 1, 1}}, {0.8f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};

        GameObject& hit = scene.CreateGameObject("Impact");
        hit.GetTransform().SetPosition({-1.5f, 0.35f, -2.8f});
        puff = &hit.AddComponent<ParticleEffect>();
        puff->Style = ParticleStyle::Puff;
        puff->TimeMode = ParticleTime::Manual;
        puff->Shape = EmitterShape::Sphere;
        puff->Radius = 0.15f;
        puff->Bursts = {{0, 28}};
        puff->Speed = {1.5f, 3.5f};
        puff->Drag = 4;
        puff->Gravity = -0.05f;
        puff->Lifetime = {0.6f, 0.9f};
        puff->Size = {0.35f, 0.55f};
        puff->EndSize = 2.2f;
        puff->StartColors = {{1, 1, 1, 0.9f}, {1, 0.96f, 0.88f, 0.9f}};
        puff->ColorOverLife = {{0, {1, 1, 1, 1}}, {0.4f, {1, 1, 1, 0.7f}}, {1, {1, 1, 1, 0}}};

        uiTexture.Id = 77;
        uiTexture.Version = 1;
        uiTexture.Width = uiTexture.Height = 4;
        for (int i = 0; i < 16; ++i)
            uiTexture.Pixels.insert(uiTexture.Pixels.end(), {40, 200, 90, 255});
    }

    /// The UI quad at the bottom-left corner, sized to the screen: `side` pixels from (margin, margin).
    const UIDrawList& BuildUI(PixelSize size) {
        // Clearing first keeps repeated calls from piling up quads. The returned list is the
        // member itself, so the next call overwrites it.
        ui.Clear();
        // Both sides come from the width alone, which keeps the quad square at any aspect ratio:
        // for 1000 pixels side is 100, m is 25 and the quad spans 25 to 125.
        const float side = k_UISize * static_cast<float>(size.Width);
        const float m = side * 0.25f;
        const Vector2 corners[4] = {{m, m}, {m + side, m}, {m + side, m + side}, {m, m + side}};
        const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        ui.AddQuad(&uiTexture, corners, uvs, {1, 1, 1, 1});
        return ui;
    }
};

}  // namespace demo
