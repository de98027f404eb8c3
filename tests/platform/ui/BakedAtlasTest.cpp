// The built-in sprites come baked from the build (assets/sprites/*.svg), and an atlas reads its
// pixels only when something will draw them: a run with the null renderer never does.
#include <fstream>

#include "UIFixture.h"
#include "support/GameFixture.h"
#include "support/OffscreenGL.h"

using namespace uitest;

namespace {

// A function that returns a value cannot use ASSERT, so a failed load is recorded here and null is
// still returned. Callers that go on to dereference the atlas have to ASSERT on it first.
std::unique_ptr<UIAtlas> LoadBuiltIn() {
    std::string error;
    auto atlas = UIAtlas::LoadBaked(UIAtlas::BuiltInFolder(), &error);
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

// Pixels are four bytes each, row after row. The row offset is widened to size_t before
// multiplying, so a large atlas cannot overflow an int. The texture must have its pixels loaded,
// because the index is not checked.
Color PixelAt(const UITexture& t, int x, int y) {
    const std::uint8_t* p = &t.Pixels[(static_cast<std::size_t>(y) * t.Width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

/// The pixel at (u, v) of a sprite's full-size copy, v = 0 at its top.
Color SpritePixel(UIAtlas& atlas, const std::string& name, float u, float v) {
    // The first level is the full-size copy. The sprite must exist, since the lookup result is
    // dereferenced directly. Asking for Texture() also brings the pixels in, so a test must check
    // HasPixels() before it calls this.
    const AtlasRegion& r = atlas.FindSprite(name)->Levels.front();
    // Scaling by the size less one keeps u = 1 on the last pixel instead of one past it. In a
    // 256-wide sprite u = 0.5 lands on column 127 and u = 0.02 on column 5.
    return PixelAt(atlas.Texture(), r.X + static_cast<int>(u * (r.Width - 1)), r.Y + static_cast<int>(v * (r.Height - 1)));
}

// Counts the pixels that are more than half opaque, each comparison adding 0 or 1. Faint edge
// pixels from smoothing are left out.
int CoverageIn(const UITexture& t, const AtlasRegion& r) {
    int covered = 0;
    for (int y = r.Y; y < r.Y + r.Height; ++y)
        for (int x = r.X; x < r.X + r.Width; ++x) covered += PixelAt(t, x, y).a > 0.5f;
    return covered;
}

}  // namespace

TEST(BakedAtlas, HoldsEveryBuiltInSpriteAtItsSizeWithItsBordersAndAliases) {
    struct Case {
        const char* Name;
        Vector2 Size;
        Vector4 Border;
    };
    const Vector2 icon{256, 256};
    // Only the panel has a border, 48 on each side of 128, which leaves a stretchable middle of
    // 32.
    const std::vector<Case> cases{
        {"white", {8, 8}, {}},      {"square", {8, 8}, {}},        {"circle", icon, {}},    {"ring", icon, {}},
        {"star", icon, {}},         {"check", icon, {}},           {"disc_check", icon, {}}, {"panel", {128, 128}, {48, 48, 48, 48}},
        {"rays", icon, {}},         {"settings", icon, {}},        {"vibration", icon, {}}, {"sound", icon, {}},
        {"sound_off", icon, {}},    {"restart", icon, {}},         {"close", icon, {}},     {"play", icon, {}},
        {"coin", icon, {}},         {"coin_icon", icon, {}},       {"gift", icon, {}},      {"boss", icon, {}},
        {"skull", icon, {}},        {"crown", icon, {}},           {"hand", icon, {}},
    };
    auto atlas = LoadBuiltIn();
    ASSERT_TRUE(atlas);
    for (const Case& c : cases) {
        const Sprite* sprite = atlas->FindSprite(c.Name);
        ASSERT_NE(sprite, nullptr) << c.Name;
        EXPECT_EQ(sprite->Size, c.Size) << c.Name;
        EXPECT_EQ(sprite->Border, c.Border) << c.Name;
        EXPECT_EQ(sprite->Levels.front().Width, static_cast<int>(c.Size.x)) << c.Name;
        // The 8-pixel sprites are plain fills that need no smaller copy, while the 128 and 256
        // ones must bring at least five levels.
        EXPECT_GE(sprite->Levels.size(), c.Size.x > 8 ? 5u : 1u) << c.Name << ": smaller copies for small draws";
    }
    // Pointers are compared, so an alias has to lead to the same sprite entry and not to an equal
    // copy.
    EXPECT_EQ(atlas->FindSprite("coin_icon"), atlas->FindSprite("coin"));
    EXPECT_EQ(&atlas->White(), atlas->FindSprite("white"));
}

TEST(BakedAtlas, PixelsAreReadOnFirstUseAndHoldTheDrawnShapes) {
    auto atlas = LoadBuiltIn();
    ASSERT_TRUE(atlas);
    // These checks must stay ahead of the first SpritePixel call, which loads the pixels. Handle()
    // can be asked freely, as it gives the texture's size without loading them.
    EXPECT_FALSE(atlas->HasPixels());
    EXPECT_TRUE(atlas->Handle().Pixels.empty()) << "loading the index reads no pixels";
    EXPECT_EQ(atlas->Handle().Width, UIAtlas::k_Width);

    EXPECT_FLOAT_EQ(SpritePixel(*atlas, "circle", 0.5f, 0.5f).a, 1) << "the disc's middle is solid";
    EXPECT_FLOAT_EQ(SpritePixel(*atlas, "circle", 0.02f, 0.02f).a, 0) << "its corner is clear";
    EXPECT_FLOAT_EQ(SpritePixel(*atlas, "ring", 0.5f, 0.5f).a, 0) << "the ring is open in the middle";
    EXPECT_FLOAT_EQ(SpritePixel(*atlas, "white", 0.5f, 0.5f).a, 1);
    const Color gold = SpritePixel(*atlas, "coin", 0.5f, 0.75f);  // the coin's face below the star
    EXPECT_GT(gold.r, 0.9f);
    EXPECT_GT(gold.g, 0.6f);
    EXPECT_LT(gold.b, 0.4f);
    // Near the corner of the 128-wide panel, 0.02 lands on pixel 2, well outside the rounding of
    // the corner.
    const Color panelCorner = SpritePixel(*atlas, "panel", 0.02f, 0.02f);
    EXPECT_FLOAT_EQ(panelCorner.a, 0) << "the panel's corners are rounded";
}

TEST(BakedAtlas, GlyphsBakedBeforeThePixelsGetTheirCoverageWhenTheyLoad) {
    auto atlas = LoadBuiltIn();
    ASSERT_TRUE(atlas);
    std::string error;
    // The font comes from a system path, so the test stops here with the loader's message when it
    // is not installed.
    ASSERT_TRUE(atlas->LoadFont(FontStyle::Regular, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error)) << error;
    const BakedGlyph* before = atlas->Glyph(FontStyle::Regular, U'W', 48);
    ASSERT_NE(before, nullptr);
    // The region is copied because a later lookup may return the same glyph object, and comparing
    // that object with itself would not show whether the region had moved.
    const AtlasRegion region = before->Region;
    EXPECT_GT(region.Width, 20);
    EXPECT_FALSE(atlas->HasPixels()) << "a glyph's place and size need no pixels";

    const int covered = CoverageIn(atlas->Texture(), region);
    // The two bounds catch an empty region and one filled solid: a W covers more than a fifth of
    // its box but not the whole of it.
    EXPECT_GT(covered, region.Width * region.Height / 5) << "the glyph is rendered into its region when the pixels load";
    EXPECT_LT(covered, region.Width * region.Height);
    const BakedGlyph* after = atlas->Glyph(FontStyle::Regular, U'W', 48);
    // The place must not change when the pixels load, or texture coordinates handed out earlier
    // would point at something else.
    EXPECT_EQ(after->Region.X, region.X);
    EXPECT_EQ(after->Region.Y, region.Y);
    const BakedGlyph* fresh = atlas->Glyph(FontStyle::Regular, U'M', 48);
    EXPECT_GT(CoverageIn(atlas->Texture(), fresh->Region), 0) << "glyphs baked after the pixels are rendered at once";
}

TEST(BakedAtlas, AMissingOrMalformedIndexIsAnErrorNamingTheFile) {
    struct Case {
        const char* What;
        const char* Index;  // nullptr: no index file
        const char* Says;
    };
    // The last two indexes list no white sprite either, yet expect a different message, so aliases
    // and height have to be judged before the white sprite is looked for.
    const std::vector<Case> cases{
        {"no index", nullptr, "cannot open"},
        {"not JSON", "{ sprites", "is not a baked atlas index"},
        {"no white sprite", R"({"width": 2048, "height": 16, "sprites": [], "aliases": {}})", "has no \"white\" sprite"},
        {"an alias of nothing", R"({"width": 2048, "height": 16, "sprites": [], "aliases": {"a": "b"}})", "alias 'a'"},
        {"too tall", R"({"width": 2048, "height": 9000, "sprites": [], "aliases": {}})", "do not fit"},
    };
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so an index written for one case is not found by the
        // next.
        test::TempFolder folder;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before LoadBaked opens it.
        if (c.Index) std::ofstream(folder.Path() / UIAtlas::k_BakedIndex) << c.Index;
        std::string error;
        EXPECT_EQ(UIAtlas::LoadBaked(folder.Path(), &error), nullptr) << c.What;
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.What << ": " << error;
        // The file name must appear whatever the cause, including when there is no file to read.
        EXPECT_NE(error.find(UIAtlas::k_BakedIndex), std::string::npos) << c.What << ": " << error;
    }
}

namespace {

/// The UI fixture's scene drawn through a canvas system on an atlas of its own, fresh from the bake.
class BakedAtlasDrawing : public UIFixture {
protected:
    // The members below are built before this body runs, so the atlas is there to take the font,
    // and the coin and label join the scene that the canvas system already refers to.
    BakedAtlasDrawing() {
        std::string error;
        atlas->LoadFont(FontStyle::Regular, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error);
        Box("coin", {300, 400}, {120, 120}).SpriteName = "coin";
        Make("label", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {600, 400}, {300, 100}}).GetGameObject().AddComponent<UIText>().SetText("Level 12");
    }
    // Must stay declared before the canvas system, which takes a reference to it: members are
    // built in this order and destroyed in reverse, so the atlas outlives its user.
    std::unique_ptr<UIAtlas> atlas = LoadBuiltIn();
    CanvasSystem fresh{scene, *atlas};
};

// Gives these tests their own suite name on the OpenGL fixture. It does not derive from the UI
// fixture, so its test builds a scene and canvas by hand.
class BakedAtlasDrawnWithOpenGL : public test::OffscreenGL {};

}  // namespace

TEST_F(BakedAtlasDrawing, WithoutAnOpenGLContextTheDrawListLoadsNoPixels) {
    fresh.SetScreenSize({1000, 800});
    const UIDrawList& list = fresh.BuildDrawList();
    // One quad for the coin and one for each visible character: "Level 12" has eight characters
    // but the space draws nothing, so 8 quads of 4 vertices make 32.
    EXPECT_EQ(list.Vertices.size(), (1 + 7) * 4u) << "the coin and the seven letters are still laid out and listed";
    EXPECT_FALSE(atlas->HasPixels());
    EXPECT_TRUE(atlas->Handle().Pixels.empty());
}

TEST_F(BakedAtlasDrawnWithOpenGL, WithAContextTheDrawListLoadsThePixels) {
    Scene scene;
    GameObject& root = scene.CreateGameObjectWith<RectTransform>("Canvas");
    root.AddComponent<Canvas>();
    GameObject& coin = scene.CreateGameObjectWith<RectTransform>("coin", &root.GetTransform());
    coin.AddComponent<UIImage>().SpriteName = "coin";
    auto atlas = LoadBuiltIn();
    ASSERT_TRUE(atlas);
    CanvasSystem ui(scene, *atlas);
    // The list is built inside the callback, as part of the drawing. The callback returns a
    // pointer to a list returned by reference from the canvas system, so that system has to live
    // until the capture is done.
    DrawAndCapture(scene, {540, 960}, [&ui] { return &ui.BuildDrawList(); });
    EXPECT_TRUE(atlas->HasPixels()) << "the renderer will read them";
    // Four bytes for each pixel of the whole atlas, not just the part the coin uses.
    EXPECT_EQ(atlas->Handle().Pixels.size(), static_cast<std::size_t>(atlas->Handle().Width) * atlas->Handle().Height * 4);
}
