// A UI image scrolling its sprite: the draw list gives it a command of its own carrying the sprite's
// region, the repeat and the offset; both renderers count it; and OpenGL draws the sprite shifted,
// wrapping round inside the sprite without touching its neighbours in the atlas.
#include <gtest/gtest.h>

#include <algorithm>

#include "UIFixture.h"
#include "platform/render/Renderer.h"
#include "support/OffscreenGL.h"

using namespace uitest;

namespace {

class ScrolledSprite : public UIFixture {};

TEST_F(ScrolledSprite, APannedImageDrawsOnItsOwnWithItsRegionRepeatAndOffset) {
    UIImage& panned = Box("panned", {200, 400}, {100, 100});
    for (UIImage* image : {&panned, &Box("plain", {300, 400}, {100, 100}), &Box("plain too", {400, 400}, {100, 100})})
        image->SpriteName = "coin";
    panned.SetUVPan({0.25f, -3.5f}, {2, 1});
    const UIDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.Commands.size(), 2u) << "the scrolled image apart, the plain ones after it together";
    const UVPan& pan = list.Commands[0].Pan;
    ASSERT_TRUE(pan.Active());
    EXPECT_EQ(pan.Scale, (Vector2{2, 1}));
    EXPECT_EQ(pan.Offset, (Vector2{0.25f, -3.5f})) << "handed on unwrapped";
    EXPECT_TRUE(pan.Region.x > 0 && pan.Region.x + pan.Region.z < 1 && pan.Region.y >= 0 && pan.Region.y + pan.Region.w <= 1)
        << "the region is the sprite's place in the atlas, normalised";
    EXPECT_FALSE(list.Commands[1].Pan.Active());

    RenderFrame frame;
    frame.UI = &list;
    NullRenderer null;
    null.Render(frame);
    EXPECT_EQ(null.Stats().DrawCalls, 2);
    EXPECT_EQ(null.Stats().ScrolledUIDraws, 1);

    panned.SetUVPan({0, 0}, {1, 1});
    EXPECT_EQ(ui.BuildDrawList().Commands.size(), 1u) << "unscrolled, it joins the others again";
}

class ScrolledSpriteOnScreen : public test::OffscreenGL {
protected:
    Image Draw() {
        CanvasSystem ui(scene);
        ui.SetScreenSize({540, 960});
        return DrawAndCapture(scene, {540, 960}, [&ui] { return &ui.BuildDrawList(); });
    }
    Scene scene;
};

TEST_F(ScrolledSpriteOnScreen, HalfASpriteOfOffsetSwapsItsHalves) {
    GameObject& canvasObject = scene.CreateGameObjectWith<RectTransform>("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.ScaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject& go = scene.CreateGameObjectWith<RectTransform>("Beams", &canvasObject.GetTransform());
    auto& rect = static_cast<RectTransform&>(go.GetTransform());
    rect.SetSizeDelta({400, 400});
    UIImage& image = go.AddComponent<UIImage>();
    image.SpriteName = "play";
    const Image plain = Draw();
    image.SetUVPan({0.5f, 0}, {1, 1});
    const Image scrolled = Draw();

    // The image spans x 70..470 on screen; a sample at x shows what the plain one had 200 pixels on.
    auto distance = [](const Color& a, const Color& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    };
    int samples = 0, mismatched = 0, moved = 0;
    for (int y = 300; y <= 660; y += 30)
        for (int x = 80; x < 460; x += 20) {
            const Color seen = scrolled.AtScreen(x, y);
            if (distance(seen, plain.AtScreen(70 + (x - 70 + 200) % 400, y)) > 0.1f) ++mismatched;
            if (distance(seen, plain.AtScreen(x, y)) > 0.15f) ++moved;  // white sprite against the sky
            ++samples;
        }
    EXPECT_EQ(mismatched, 0) << "of " << samples << " samples";
    EXPECT_GT(moved, 10) << "the scrolled picture is not the plain one";
}

}  // namespace
