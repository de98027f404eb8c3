/*
 * Fills a scene with a fixed set of objects whose positions, sizes and colours are all constants,
 * so repeated builds are set up alike. BuildDemoWorld first resets the shared render settings,
 * then creates the camera, the sun and the meshes through addMesh, and last the two particle
 * effects. The pointers it returns refer to components that live in the scene, so they must not be
 * used after those components are gone.
 */
#include "platform/render/DemoWorld.h"

#include "platform/render/Light.h"
#include "platform/render/Outline.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {

// Returns the renderer so that the caller can go on adjusting it, as the floor does to switch off
// its shadow and the box to receive an outline.
MeshRenderer& addMesh(Scene& scene, const char* name, const MeshShape& shape, const Vector3& position,
                      const Color& color, const Vector3& euler = {0, 0, 0}) {
    GameObject& go = scene.CreateGameObject(name);
    go.GetTransform().SetPosition(position);
    go.GetTransform().SetEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetShape(shape);
    r.GetMaterial().BaseColor = color;
    return r;
}

ParticleEffect& addConfetti(Scene& scene) {
    GameObject& fx = scene.CreateGameObject("Confetti");
    fx.GetTransform().SetPosition({0, 2.2f, 0.5f});
    auto& confetti = fx.AddComponent<ParticleEffect>();
    confetti.Style = ParticleStyle::Confetti;
    confetti.TimeMode = ParticleTime::Manual;
    confetti.Bursts = {{0, 120}};
    confetti.ConeAngle = 35;
    confetti.Speed = {6, 9};
    confetti.Lifetime = {2.5f, 3.5f};
    confetti.Size = {0.16f, 0.24f};
    confetti.Gravity = 0.6f;
    confetti.Drag = 1.2f;
    confetti.SpinSpeed = {200, 500};
    confetti.StartColors = {Color::FromBytes(255, 90, 90), Color::FromBytes(255, 200, 60), Color::FromBytes(90, 200, 255),
                            Color::FromBytes(120, 230, 120), Color::FromBytes(230, 120, 255)};
    // The alpha holds at 1 up to key 0.8 and reaches 0 at key 1, so pieces fade out near the end
    // instead of vanishing at once.
    confetti.ColorOverLife = {{0, {1, 1, 1, 1}}, {0.8f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    return confetti;
}

ParticleEffect& addPuff(Scene& scene) {
    GameObject& hit = scene.CreateGameObject("Impact");
    hit.GetTransform().SetPosition({-1.5f, 0.35f, -2.8f});
    auto& puff = hit.AddComponent<ParticleEffect>();
    puff.Style = ParticleStyle::Puff;
    puff.TimeMode = ParticleTime::Manual;
    puff.Shape = EmitterShape::Sphere;
    puff.Radius = 0.15f;
    puff.Bursts = {{0, 28}};
    puff.Speed = {1.5f, 3.5f};
    puff.Drag = 4;
    puff.Gravity = -0.05f;
    puff.Lifetime = {0.6f, 0.9f};
    puff.Size = {0.35f, 0.55f};
    puff.EndSize = 2.2f;
    puff.StartColors = {{1, 1, 1, 0.9f}, {1, 0.96f, 0.88f, 0.9f}};
    puff.ColorOverLife = {{0, {1, 1, 1, 1}}, {0.4f, {1, 1, 1, 0.7f}}, {1, {1, 1, 1, 0}}};
    return puff;
}

}  // namespace

DemoWorld BuildDemoWorld(Scene& scene) {
    RenderSettings& settings = RenderSettings::Active();
    // Assigning a fresh object drops whatever an earlier scene set; only the fog density then
    // differs from the defaults. This changes the active settings for everyone who reads them.
    settings = RenderSettings{};
    settings.FogDensity = 0.012f;

    DemoWorld world;
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 4.2f, -9});
    // The 20 degree pitch aims at the box: over the 9 units to z = 0 the view line drops 9 *
    // tan(20) = 3.28, from height 4.2 to 0.92, close to the box's centre at 1.
    cam.GetTransform().SetEulerAngles({20, 0, 0});
    world.MainCamera = &cam.AddComponent<Camera>();
    world.MainCamera->SetFieldOfView(50);

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();

    addMesh(scene, "Floor", {.Kind = MeshKind::Plane, .Size = {120, 1, 200}}, {0, 0, 60}, Color::FromBytes(150, 200, 190))
        .SetCastShadows(false);
    world.Box = &addMesh(scene, "Box", {.Kind = MeshKind::Box, .Size = {2, 2, 2}}, {0, 1, 0}, DemoWorld::k_BoxColor);
    auto& outline = world.Box->GetGameObject().AddComponent<Outline>();
    outline.SetColor(DemoWorld::k_OutlineColor);
    outline.SetWidth(DemoWorld::k_OutlineWidth);

    // Each shape is raised by half its height to stand on the floor at y = 0: the sphere by its
    // radius 0.8, the cylinder by 1.6 / 2, the torus by its tube radius 0.25. Change a size and
    // its y together.
    addMesh(scene, "Sphere", {.Kind = MeshKind::Sphere, .Radius = 0.8f}, {-2.6f, 0.8f, 1.6f}, Color::FromBytes(80, 150, 240));
    addMesh(scene, "Cylinder", {.Kind = MeshKind::Cylinder, .Radius = 0.6f, .Height = 1.6f}, {2.7f, 0.8f, 1.4f},
            Color::FromBytes(250, 200, 70));
    addMesh(scene, "Capsule", {.Kind = MeshKind::Capsule, .Radius = 0.45f, .Height = 2.0f}, {-2.2f, 1.0f, -2.4f},
            Color::FromBytes(170, 120, 230));
    addMesh(scene, "Cone", {.Kind = MeshKind::Cone, .Radius = 0.6f, .Height = 1.4f}, {2.3f, 0.7f, -2.3f},
            Color::FromBytes(110, 210, 140));
    addMesh(scene, "Torus", {.Kind = MeshKind::Torus, .Radius = 0.8f, .TubeRadius = 0.25f}, {-1.0f, 0.25f, 5.5f},
            Color::FromBytes(250, 150, 190));
    addMesh(scene, "RoundedBox", {.Kind = MeshKind::RoundedBox, .Size = {3, 1.2f, 1.2f}, .Radius = 0.3f},
            {2.2f, 0.6f, 6.5f}, Color::FromBytes(120, 190, 250), {0, -20, 0});

    world.Confetti = &addConfetti(scene);
    world.Puff = &addPuff(scene);
    return world;
}

}  // namespace engine
