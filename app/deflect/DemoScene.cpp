/*
 * Fills a scene with a moving world and a small canvas, then leaves the rest to the engine's
 * updates and click events. The world half adds a Spin component and looping particles to what
 * BuildDemoWorld returns. The canvas half places its elements through rect(), and its button
 * rewrites its own caption on each click.
 */
#include "DemoScene.h"

#include <string>

#include "platform/render/DemoWorld.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using namespace engine;

namespace app {

namespace {

class Spin : public Component {
    DEFLECT_COMPONENT(Spin)
    float DegreesPerSecond = 40;
    // Scaled by the frame time, so the speed does not depend on the frame rate: 0.02 s turns the
    // box 0.8 degrees, and a full turn takes 9 seconds.
    void Update() override { GetTransform().Rotate({0, DegreesPerSecond * Time::DeltaTime(), 0}, Space::World); }
};

RectTransform& rect(Scene& scene, const char* name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& r = static_cast<RectTransform&>(scene.CreateGameObjectWith<RectTransform>(name, &parent).GetTransform());
    // With both anchors on one point, the size delta is the element's full size and the position
    // is an offset from that point. Anchor {0.5, 1} with {0, -140} lies 140 below the middle of
    // the parent's top edge.
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
}

/// The engine's demo world, brought to life: the box spins, confetti and puffs come every two seconds.
void buildWorld(Scene& scene) {
    const DemoWorld world = BuildDemoWorld(scene);
    world.Box->GetGameObject().AddComponent<Spin>();
    for (ParticleEffect* fx : {world.Confetti, world.Puff}) {
        fx->TimeMode = ParticleTime::GameTime;
        fx->Duration = 2;
        fx->Looping = true;
        fx->Play();
    }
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
    // The count is shared through a pointer because the lambda's own captures are constant; it
    // lives as long as the listener does. It is raised before printing, so the first click shows
    // "TAPPED 1".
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
