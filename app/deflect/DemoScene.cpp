#include "DemoScene.h"

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using namespace engine;

namespace app {

namespace {

class Spin : public Component {
    DEFLECT_COMPONENT(Spin)
    float DegreesPerSecond = 40;
    void Update() override { GetTransform().Rotate({0, DegreesPerSecond * Time::DeltaTime(), 0}, Space::World); }
};

MeshRenderer& mesh(Scene& scene, const char* name, const MeshShape& shape, const Vector3& position, Color color) {
    GameObject& go = scene.CreateGameObject(name);
    go.GetTransform().SetPosition(position);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetShape(shape);
    r.GetMaterial().BaseColor = color;
    return r;
}

RectTransform& rect(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& r = static_cast<RectTransform&>(scene.CreateGameObjectWith<RectTransform>(name, &parent).GetTransform());
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
}

void buildWorld(Scene& scene) {
    RenderSettings::Active() = RenderSettings{};
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 6.5f, -11});
    cam.GetTransform().SetEulerAngles({24, 0, 0});
    cam.AddComponent<Camera>().SetFieldOfView(55);

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();

    mesh(scene, "Floor", {.Kind = MeshKind::Plane, .Size = {60, 1, 80}}, {0, 0, 10}, Color::FromBytes(150, 205, 195))
        .SetCastShadows(false);
    auto& box = mesh(scene, "Box", {.Kind = MeshKind::RoundedBox, .Size = {2, 2, 2}, .Radius = 0.25f}, {0, 1.2f, 0},
                     Color::FromBytes(240, 96, 84));
    box.GetGameObject().AddComponent<Spin>();
    auto& outline = box.GetGameObject().AddComponent<Outline>();
    outline.SetColor(Color::FromBytes(255, 214, 40));
    outline.SetWidth(10);
    mesh(scene, "Sphere", {.Kind = MeshKind::Sphere, .Radius = 0.8f}, {-2.8f, 0.8f, 1.6f}, Color::FromBytes(80, 150, 240));
    mesh(scene, "Cylinder", {.Kind = MeshKind::Cylinder, .Radius = 0.6f, .Height = 1.6f}, {2.8f, 0.8f, 1.4f},
         Color::FromBytes(250, 200, 70));
    mesh(scene, "Capsule", {.Kind = MeshKind::Capsule, .Radius = 0.45f, .Height = 2.0f}, {-2.2f, 1.0f, -2.2f},
         Color::FromBytes(170, 120, 230));
    mesh(scene, "Cone", {.Kind = MeshKind::Cone, .Radius = 0.6f, .Height = 1.4f}, {2.3f, 0.7f, -2.1f},
         Color::FromBytes(110, 210, 140));
    mesh(scene, "Torus", {.Kind = MeshKind::Torus, .Radius = 0.8f, .TubeRadius = 0.25f}, {-1.2f, 0.25f, 5.0f},
         Color::FromBytes(250, 150, 190));

    GameObject& fx = scene.CreateGameObject("Confetti");
    fx.GetTransform().SetPosition({0, 2.6f, 0.5f});
    auto& confetti = fx.AddComponent<ParticleEffect>();
    confetti.Style = ParticleStyle::Confetti;
    confetti.Looping = true;
    confetti.RatePerSecond = 40;
    confetti.ConeAngle = 35;
    confetti.Speed = {5, 8};
    confetti.Lifetime = {2.5f, 3.5f};
    confetti.Size = {0.16f, 0.24f};
    confetti.Gravity = 0.6f;
    confetti.Drag = 1.2f;
    confetti.SpinSpeed = {200, 500};
    confetti.StartColors = {Color::FromBytes(255, 90, 90), Color::FromBytes(255, 200, 60), Color::FromBytes(90, 200, 255),
                            Color::FromBytes(120, 230, 120), Color::FromBytes(230, 120, 255)};
    confetti.Play();
}

void buildCanvas(Scene& scene) {
    GameObject& canvasObject = scene.CreateGameObjectWith<RectTransform>("Canvas");
    canvasObject.AddComponent<Canvas>();
    Transform& root = canvasObject.GetTransform();

    RectTransform& panel = rect(scene, "Balance", root, {0.5f, 1}, {0, -140}, {560, 140});
    auto& panelImage = panel.GetGameObject().AddComponent<UIImage>();
    panelImage.SpriteName = "panel";
    panelImage.Type = ImageType::Sliced;
    panelImage.SetColor(Color::FromBytes(30, 40, 70, 200));
    RectTransform& label = rect(scene, "Label", panel, {0.5f, 0.5f}, {0, 0}, {520, 120});
    auto& text = label.GetGameObject().AddComponent<UIText>();
    text.FontSize = 64;
    text.Style = FontStyle::Bold;
    text.SetText("<sprite name=\"coin\"> 120 <size=40>coins</size>");

    RectTransform& button = rect(scene, "Button", root, {0.5f, 0}, {0, 260}, {640, 190});
    auto& image = button.GetGameObject().AddComponent<UIImage>();
    image.SpriteName = "panel";
    image.Type = ImageType::Sliced;
    image.SetColor(Color::FromBytes(255, 170, 40));
    auto& click = button.GetGameObject().AddComponent<Button>();
    RectTransform& caption = rect(scene, "Caption", button, {0.5f, 0.5f}, {0, 0}, {600, 160});
    auto& captionText = caption.GetGameObject().AddComponent<UIText>();
    captionText.FontSize = 80;
    captionText.Style = FontStyle::Bold;
    captionText.SetText("TAP ME");
    Ref<UIText> target(captionText);
    auto clicks = std::make_shared<int>(0);
    click.OnClick().AddListener([target, clicks] {
        if (target) target->SetText("TAPPED " + std::to_string(++*clicks));
    });
}

}  // namespace

void BuildDemoScene(Scene& scene) {
    buildWorld(scene);
    buildCanvas(scene);
}

}  // namespace app
