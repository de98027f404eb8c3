// Cost of one UI frame with 300 elements and no renderer: layout, hit testing and batching into the
// draw list, beside the bare cost of writing the same quads into a draw list by hand.
//
// The screen: 20 sliced buttons with labels, a five-disc level map in a row layout, 150 images
// (coins, icons, radial fills) under canvas groups, 105 rich-text labels, one of which changes its
// text every frame (a rolling coin counter) and a few that move (tweened coins).
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// Both anchors sit on the same point, so the parent's size adds nothing and the size delta is the
// element's full size. The cast holds because the object is created with a RectTransform as its
// transform.
RectTransform& makeRect(Scene& scene, const std::string& name, Transform& parent, Vector2 anchor, Vector2 position,
                        Vector2 size) {
    auto& r = static_cast<RectTransform&>(scene.CreateGameObjectWith<RectTransform>(name, &parent).GetTransform());
    r.SetAnchors(anchor, anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return r;
}

struct Screen {
    Scene scene;
    // Must stay below scene: members are initialised in declaration order, and this one is created
    // from the scene.
    GameObject& canvasObject = scene.CreateGameObjectWith<RectTransform>("Canvas");
    UIText* counter = nullptr;
    std::vector<RectTransform*> moving;
    int elements = 0;

    Screen() {
        canvasObject.AddComponent<Canvas>();
        Transform& root = canvasObject.GetTransform();
        for (int i = 0; i < 20; ++i) {
            // Four columns at x -390, -130, 130 and 390, and five rows from y -300 to 300, around
            // the centre of the canvas.
            RectTransform& r = makeRect(scene, "Button", root, {0.5f, 0.5f}, {(i % 4) * 260.0f - 390, (i / 4) * 150.0f - 300}, {240, 120});
            UIImage& image = r.GetGameObject().AddComponent<UIImage>();
            image.SpriteName = "panel";
            image.Type = ImageType::Sliced;
            r.GetGameObject().AddComponent<Button>().OnClick().AddListener([] {});
            RectTransform& l = makeRect(scene, "Label", r, {0.5f, 0.5f}, {0, 0}, {240, 120});
            l.GetGameObject().AddComponent<UIText>().SetText("<size=40>PLAY</size> " + std::to_string(i));
            // The button and its label count as two, giving 40 here. With 5 discs, 150 icons and
            // 105 texts the total is 300. The canvas, the map row and the group containers are not
            // counted.
            elements += 2;
        }
        RectTransform& map = makeRect(scene, "Map", root, {0.5f, 1}, {0, -150}, {820, 150});
        auto& row = map.GetGameObject().AddComponent<HorizontalLayoutGroup>();
        row.Spacing = 40;
        // The five discs keep their width of 120. With four gaps of 40 they take 760 of the row's
        // 820, which leaves 60 for the centring to share out.
        row.ChildForceExpandWidth = false;
        row.ChildAlignment = TextAnchor::MiddleCenter;
        for (int i = 0; i < 5; ++i) {
            RectTransform& disc = makeRect(scene, "Disc", map, {0, 0}, {0, 0}, {120, 120});
            disc.GetGameObject().AddComponent<UIImage>().SpriteName = "circle";
            elements += 1;
        }
        const char* sprites[] = {"coin", "settings", "star", "gift", "boss", "ring"};
        // Ten groups of 15 icons make the 150 images. Each group has its own CanvasGroup, so an
        // alpha of 0.9 has to be carried down to the icons during drawing.
        for (int g = 0; g < 10; ++g) {
            RectTransform& group = makeRect(scene, "Group", root, {0.5f, 0.5f}, {0, g * 60.0f - 300}, {1000, 80});
            group.GetGameObject().AddComponent<CanvasGroup>().Alpha = 0.9f;
            for (int i = 0; i < 15; ++i) {
                RectTransform& r = makeRect(scene, "Icon", group, {0, 0.5f}, {40 + i * 64.0f, 0}, {56, 56});
                UIImage& image = r.GetGameObject().AddComponent<UIImage>();
                // Neighbouring icons never share a sprite name, and each group starts one name
                // further on, so the images do not come in long runs of one sprite.
                image.SpriteName = sprites[(g + i) % 6];
                // Icons 0, 5 and 10 of a group match, so 30 of the 150 are partial fills.
                if (i % 5 == 0) {
                    image.Type = ImageType::Filled;
                    image.SetFillAmount(0.6f);
                }
                // Icons 0, 7 and 14 of a group match, so 30 elements change position in each
                // measured frame.
                if (i % 7 == 0) moving.push_back(&r);
                ++elements;
            }
        }
        // Ten columns and eleven rows, the last one holding five labels. Each label mixes an
        // inline sprite with digits, so both kinds of content pass through the text path.
        for (int i = 0; i < 105; ++i) {
            RectTransform& r = makeRect(scene, "Text", root, {0, 0}, {100 + (i % 10) * 90.0f, 100 + (i / 10) * 50.0f}, {200, 50});
            UIText& text = r.GetGameObject().AddComponent<UIText>();
            text.SetText("<sprite name=\"coin_icon\"> " + std::to_string(i * 37));
            text.FontSize = 28;
            // The measuring loop uses this pointer without a null check, so one label must always
            // be registered here.
            if (i == 0) counter = &text;
            ++elements;
        }
    }
};

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    constexpr int k_Frames = 2000;
    Screen screen;
    CanvasSystem ui(screen.scene);
    ui.SetScreenSize({1080, 2340});
    for (int i = 0; i < 20; ++i) ui.BuildDrawList();  // warm up: glyphs baked, layouts cached

    double layoutSeconds = 0, hitSeconds = 0, buildSeconds = 0;
    for (int frame = 0; frame < k_Frames; ++frame) {
        // Changes are made before the first time stamp, so the setters themselves are not timed,
        // only the work they cause. The number runs from 1000 to 2999 and so keeps four digits
        // throughout.
        screen.counter->SetText("<sprite name=\"coin_icon\"> " + std::to_string(1000 + frame));
        // The step is tiny, 20 units over the whole run, so the picture stays nearly the same
        // while the positions still change in every frame.
        for (RectTransform* r : screen.moving) r->SetAnchoredPosition(r->AnchoredPosition() + Vector2{0.01f, 0});
        auto t0 = Clock::now();
        // Comes first after the changes, so this interval carries the layout work they cause. The
        // two later intervals contain their own layout calls on an unchanged screen.
        ui.Layout();
        auto t1 = Clock::now();
        // The centre of the 1080 x 2340 screen.
        ui.RaycastAll({540, 1170});
        auto t2 = Clock::now();
        ui.BuildDrawList();  // lays out again, then batches
        auto t3 = Clock::now();
        layoutSeconds += std::chrono::duration<double>(t1 - t0).count();
        hitSeconds += std::chrono::duration<double>(t2 - t1).count();
        buildSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const UIDrawList& list = ui.DrawList();

    // The same quads written straight into a draw list: the floor any UI would pay.
    const std::size_t quads = list.Vertices.size() / 4;
    UIDrawList bare;
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const auto b0 = Clock::now();
    for (int frame = 0; frame < k_Frames; ++frame) {
        bare.Clear();
        // Every quad uses the same texture, corners and colour, so this loop has no layout, text
        // or sprite lookup in it and measures the writing alone.
        for (std::size_t q = 0; q < quads; ++q) bare.AddQuad(&ui.Atlas().Texture(), corners, uvs, {1, 1, 1, 1});
    }
    const double bareSeconds = std::chrono::duration<double>(Clock::now() - b0).count();

    // The separate layout time is left out, because the hit test and the build already include
    // layout. As an example, 2 seconds for both over 2,000 frames gives 1000 us, which just misses
    // the goal.
    const double perFrameUs = (hitSeconds + buildSeconds) * 1e6 / k_Frames;  // one hit test and one build per frame
    std::printf("UI frame: %d elements, %d frames, 1080 x 2340, no renderer\n", screen.elements, k_Frames);
    std::printf("  layout:                 %.1f us\n", layoutSeconds * 1e6 / k_Frames);
    std::printf("  hit test (with layout): %.1f us\n", hitSeconds * 1e6 / k_Frames);
    std::printf("  draw list (with layout): %.1f us\n", buildSeconds * 1e6 / k_Frames);
    std::printf("  frame (hit test + draw list): %.1f us (goal: under 1000 us) %s\n", perFrameUs,
                perFrameUs < 1000 ? "OK" : "MISSED");
    std::printf("  draw commands: %zu, quads: %zu, vertices: %zu, indices: %zu\n", list.Commands.size(), quads,
                list.Vertices.size(), list.Indices.size());
    std::printf("  the same quads written by hand: %.1f us; the UI frame costs %.1fx that\n", bareSeconds * 1e6 / k_Frames,
                perFrameUs / (bareSeconds * 1e6 / k_Frames));
    return 0;
}
