// A sample screen drawn through the real OpenGL renderer (SDL's offscreen driver): the canvas's draw
// list reaches the screen right way up, in its colours, tints and alphas, with text and sprites.
// With DEFLECT_UI_SHOTS set, the pictures and the atlas are written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/OffscreenGL.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Used both to build the screen and to check its pixels, so changing a colour here keeps the two
// in step.
const Color k_Backdrop = Color::FromBytes(0x23, 0x2F, 0x5A);
const Color k_Claim = Color::FromBytes(0x3C, 0xC8, 0x5A);
const Color k_Gold = Color::FromBytes(0xFF, 0xD2, 0x3F);

/// Short helpers for building a screen in code.
struct Builder {
    // Not owned: the builder just refers to the scene, which has to outlive it.
    Scene& scene;

    // Creating the object with a RectTransform is what makes the static_cast valid. Both anchors
    // get the same point, so `size` is the actual size and `position` is the pivot's offset from
    // that point on the parent.
    RectTransform& Rect(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
        auto& r = static_cast<RectTransform&>(scene.CreateGameObjectWith<RectTransform>(name, &parent).GetTransform());
        r.SetAnchors(anchor, anchor);
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(position);
        return r;
    }
    UIImage& Image(const std::string& name, Transform& parent, const std::string& sprite, Color color, Vector2 anchor,
                   Vector2 position, Vector2 size) {
        UIImage& image = Rect(name, parent, anchor, position, size).GetGameObject().AddComponent<UIImage>();
        image.SpriteName = sprite;
        image.SetColor(color);
        return image;
    }
    UIText& Label(const std::string& name, Transform& parent, const std::string& text, float fontSize, Color color,
                  Vector2 anchor, Vector2 position, Vector2 size, FontStyle style = FontStyle::Bold) {
        UIText& label = Rect(name, parent, anchor, position, size).GetGameObject().AddComponent<UIText>();
        label.SetText(text);
        label.FontSize = fontSize;
        label.SetColor(color);
        label.Style = style;
        return label;
    }
};

/// A win screen with a level map, a coin balance, a reward, two buttons and the settings icons.
struct SampleScreen {
    // Declaration order matters: the builder refers to the scene, the canvas object is created in
    // it, and the root is taken from that object.
    Scene scene;
    Builder b{scene};
    GameObject& canvasObject = scene.CreateGameObjectWith<RectTransform>("Canvas");
    Transform& root = canvasObject.GetTransform();
    // Both are set in the constructor and point at components that belong to the scene, so they
    // are valid only as long as it is.
    Button* claim = nullptr;
    Button* noThanks = nullptr;

    SampleScreen() {
        canvasObject.AddComponent<Canvas>();
        UIImage& backdrop = b.Image("Backdrop", root, "", k_Backdrop, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Anchored to opposite corners with a size of zero, the backdrop covers the canvas at any
        // screen shape. It is created first so that the rest is drawn over it.
        backdrop.GetRectTransform()->SetAnchors({0, 0}, {1, 1});

        // Level map: five discs in a row.
        RectTransform& map = b.Rect("Map", root, {0.5f, 1}, {0, -150}, {820, 150});
        // The group places the direct children, so the discs pass zero anchors and positions. Four
        // of 120 and one of 130 with four gaps of 40 take 770 of the 820 units. The number, gift
        // and boss pictures are children of their discs and take no slot in the row.
        auto& row = map.GetGameObject().AddComponent<HorizontalLayoutGroup>();
        row.Spacing = 40;
        row.ChildAlignment = TextAnchor::MiddleCenter;
        // Keeps the spare 50 units outside the row instead of sharing them out between the discs.
        row.ChildForceExpandWidth = false;
        const Color finished = Color::FromBytes(0x4C, 0xD9, 0x64), coming = Color::FromBytes(0x5A, 0x66, 0x8C);
        b.Image("Done1", map, "disc_check", finished, {0, 0}, {0, 0}, {120, 120});
        b.Image("Done2", map, "disc_check", finished, {0, 0}, {0, 0}, {120, 120});
        UIImage& current = b.Image("Current", map, "circle", {1, 1, 1, 1}, {0, 0}, {0, 0}, {130, 130});
        b.Label("Number", current.GetTransform(), "3", 64, Color::FromBytes(0x23, 0x2F, 0x5A), {0.5f, 0.5f}, {0, 0}, {130, 130});
        UIImage& gift = b.Image("GiftDisc", map, "circle", coming, {0, 0}, {0, 0}, {120, 120});
        b.Image("Gift", gift.GetTransform(), "gift", {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 4}, {88, 88});
        UIImage& boss = b.Image("BossDisc", map, "ring", Color::FromBytes(0xFF, 0x5A, 0x5A), {0, 0}, {0, 0}, {120, 120});
        b.Image("Boss", boss.GetTransform(), "boss", {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0}, {84, 84});

        b.Label("Coins", root, "<sprite name=\"coin_icon\"> 1250", 64, {1, 1, 1, 1}, {1, 1}, {-190, -300}, {340, 90});
        b.Label("Title", root, "LEVEL COMPLETE", 110, k_Gold, {0.5f, 1}, {0, -470}, {1000, 140});

        // Created before the chest so that it lies behind it.
        UIImage& rays = b.Image("Rays", root, "rays", {1, 0.85f, 0.4f, 0.55f}, {0.5f, 0.5f}, {0, 180}, {900, 900});
        rays.RaycastTarget = false;
        b.Image("Chest", root, "gift", {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 180}, {400, 400});
        b.Label("Reward", root, "+25 <sprite name=coin>", 90, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, -130}, {600, 120});

        UIImage& claimImage = b.Image("Claim", root, "panel", k_Claim, {0.5f, 0.5f}, {0, -360}, {620, 180});
        // Sliced keeps the sprite's corners at their own size while the middle stretches to 620 x
        // 180.
        claimImage.Type = ImageType::Sliced;
        claim = &claimImage.GetGameObject().AddComponent<Button>();
        // The size tag overrides the 72 passed as font size, so the text and the sprite are laid
        // out at 58.
        b.Label("ClaimText", claimImage.GetTransform(), "<size=58>CLAIM X3 <sprite name=\"coin\">", 72, {1, 1, 1, 1},
                {0.5f, 0.5f}, {0, 0}, {620, 180});
        UIImage& noImage = b.Image("NoThanks", root, "panel", Color::FromBytes(0xF2, 0x6D, 0x4F), {0.5f, 0.5f}, {0, -580}, {460, 130});
        noImage.Type = ImageType::Sliced;
        noThanks = &noImage.GetGameObject().AddComponent<Button>();
        // Puts the button in its disabled state, whose tint the pixel test reads back.
        noThanks->SetInteractable(false);
        b.Label("NoText", noImage.GetTransform(), "NO THANKS", 48, {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0}, {460, 130});

        // Countdown ring, icons and a hint hand.
        UIImage& ring = b.Image("Timer", root, "ring", k_Gold, {0, 0}, {150, 560}, {160, 160});
        ring.Type = ImageType::Filled;
        ring.Origin = FillOrigin::Top;
        ring.SetFillAmount(0.7f);
        b.Image("Star", root, "star", k_Gold, {1, 0}, {-150, 560}, {150, 150});
        const char* icons[] = {"settings", "vibration", "sound", "sound_off", "restart"};
        // The centres run 140, 340, 540, 740, 940, which is symmetrical on a canvas 1080 wide. The
        // bound must match the number of names in `icons`. Each icon is a child of its disc and so
        // stays centred on it.
        for (int i = 0; i < 5; ++i) {
            UIImage& disc = b.Image(std::string("Disc") + icons[i], root, "circle", {1, 1, 1, 0.18f}, {0, 0},
                                    {140 + 200.0f * static_cast<float>(i), 200}, {150, 150});
            b.Image(icons[i], disc.GetTransform(), icons[i], {1, 1, 1, 1}, {0.5f, 0.5f}, {0, 0}, {110, 110});
        }
        // The hand overlaps the claim button, so it must not take the pointer from it.
        b.Image("Hand", root, "hand", {1, 1, 1, 1}, {0.5f, 0.5f}, {170, -460}, {170, 170}).RaycastTarget = false;
        b.Label("Small", root, "Tap anywhere to continue", 28, {1, 1, 1, 0.8f}, {0.5f, 0}, {0, 60}, {1000, 50},
                FontStyle::Regular);
    }
};

class UIScreenshot : public test::OffscreenGL {
protected:
    // Builds a fresh CanvasSystem per call, so one screen can be drawn at several sizes. The
    // lambda refers to the local `ui` and returns a pointer to the list it holds, so both may be
    // used only until this function returns.
    Image Draw(SampleScreen& s, PixelSize size) {
        CanvasSystem ui(s.scene);
        ui.SetScreenSize({static_cast<float>(size.Width), static_cast<float>(size.Height)});
        return DrawAndCapture(s.scene, size, [&ui] { return &ui.BuildDrawList(); });
    }
    /// DEFLECT_UI_SHOTS keeps the pictures somewhere to look at; else they go with the test.
    fs::path ShotFolder() const {
        // When the variable is unset, getenv gives null and the fixture's temporary folder is
        // used. create_directories accepts a folder that already exists.
        const char* shots = std::getenv("DEFLECT_UI_SHOTS");
        if (!shots) return m_Scratch.Path();
        fs::create_directories(shots);
        return shots;
    }
    test::TempFolder m_Scratch;
};

::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance) {
    // Takes the largest difference among red, green and blue; alpha is not compared. Channels run
    // from 0 to 1, so a tolerance of 2 / 255 allows two byte steps, and the message prints values
    // on the 0 to 255 scale.
    const float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255
                                         << "), expected (" << expected.r * 255 << ", " << expected.g * 255 << ", "
                                         << expected.b * 255 << ")";
}

// Source-over blending with straight alpha onto an opaque background: at alpha 0.5 each channel is
// the average of the two colours, at alpha 1 it is the top colour.
Color Over(const Color& top, const Color& under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a), top.b * top.a + under.b * (1 - top.a), 1};
}

}  // namespace

TEST_F(UIScreenshot, SampleScreenShowsItsColoursTintsAndText) {
    SampleScreen s;
    const PixelSize size{540, 960};
    const Image image = Draw(s, size);
    ASSERT_EQ(image.Width, 540);
    // Turns canvas units into pixels for the sample points, which count y from the bottom. The
    // claim button's centre is 360 units below the middle, so y = 480 - 180 = 300, and 280 units
    // left of the middle gives x = 270 - 140 = 130. The button starts at x = 115, so the point is
    // 15 pixels inside it.
    const float k = 0.5f;  // canvas scale at 540 x 960

    EXPECT_TRUE(Near(image.AtScreen(20, 480), k_Backdrop, 2 / 255.0f)) << "the full-screen backdrop at the left edge";
    // The claim button, left of its label, in its colour; the disabled one dimmed by its tint.
    EXPECT_TRUE(Near(image.AtScreen(270 - static_cast<int>(280 * k), static_cast<int>(480 - 360 * k)), k_Claim, 3 / 255.0f))
        << "claim button body";
    // The tint is read from the button, so the check follows a change of its default. It
    // multiplies the image colour channel by channel, and the resulting alpha decides how much
    // backdrop shows through in Over.
    const Color disabled = s.noThanks->DisabledColor;
    const Color noThanks = Color::FromBytes(0xF2, 0x6D, 0x4F) * Color{disabled.r, disabled.g, disabled.b, disabled.a};
    EXPECT_TRUE(Near(image.AtScreen(270 - static_cast<int>(200 * k), static_cast<int>(480 - 580 * k)), Over(noThanks, k_Backdrop),
                     4 / 255.0f))
        << "a non-interactable button shows its disabled tint over what is behind";
    // The title's letters are drawn: its box holds both backdrop and gold pixels.
    int gold = 0;
    // Scans 420 pixels along the row y = 960 - 235 = 725, inside the title's 500 pixel wide box.
    // The wide tolerance also counts pixels slightly softened at the letter edges.
    for (int x = 60; x < 480; ++x)
        if (Near(image.AtScreen(x, static_cast<int>(960 - 470 * k)), k_Gold, 30 / 255.0f)) ++gold;
    EXPECT_GT(gold, 20) << "gold letters across the title's middle line";
    EXPECT_LT(gold, 380) << "with gaps between the letters";

    const fs::path folder = ShotFolder();
    std::string error;
    EXPECT_TRUE(WritePng(image, (folder / "sample-540x960.png").string(), &error)) << error;
    // The same scene is laid out again for a taller screen. This picture is written without pixel
    // checks.
    const Image tall = Draw(s, {1080, 2340});
    EXPECT_TRUE(WritePng(tall, (folder / "sample-1080x2340.png").string(), &error)) << error;

    // The atlas over a grey backdrop, to look at.
    const UITexture& atlas = UIAtlas::Default().Texture();
    // Copies the pixels, so the blending below leaves the atlas itself unchanged.
    Image sheet{atlas.Width, atlas.Height, atlas.Pixels};
    // Steps through four bytes per pixel with alpha last. Alpha is read before it is overwritten
    // with 255, since the colours need it for the blend.
    for (std::size_t i = 0; i < sheet.Pixels.size(); i += 4) {
        const float a = sheet.Pixels[i + 3] / 255.0f;
        // A white pixel with alpha 128 becomes 255 * 0.502 + 96 * 0.498, stored as 175; a fully
        // transparent one becomes the plain grey 96.
        for (std::size_t c = 0; c < 3; ++c)
            sheet.Pixels[i + c] = static_cast<std::uint8_t>(sheet.Pixels[i + c] * a + 96 * (1 - a));
        sheet.Pixels[i + 3] = 255;
    }
    EXPECT_TRUE(WritePng(sheet, (folder / "atlas.png").string(), &error)) << error;
}
