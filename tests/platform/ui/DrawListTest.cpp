// What the canvas hands the renderer: geometry in screen pixels, colours with every tint and alpha
// multiplied in, few draw commands.
#include "UIFixture.h"

using namespace uitest;

namespace {

class DrawList : public UIFixture {
protected:
    /// The vertices a graphic contributed, found by drawing with and without it.
    std::vector<UIVertex> VerticesOf(Graphic& g) {
        // Counts the vertices with the graphic and then without it; the difference is its share at
        // the end of the list. With counts of 10 and 6 it owns vertices 6 to 9, and equal counts
        // give an empty result. If anything were drawn after the graphic, the range would hold the
        // wrong vertices.
        const std::size_t with = ui.BuildDrawList().Vertices.size();
        g.SetEnabled(false);
        const std::size_t without = ui.BuildDrawList().Vertices.size();
        g.SetEnabled(true);
        // The list is built again after re-enabling, because the last build left the graphic out.
        // The vertices are then copied, so they stay valid through later builds.
        const UIDrawList& list = ui.BuildDrawList();
        // Each test draws the graphic of interest last.
        return {list.Vertices.begin() + static_cast<std::ptrdiff_t>(without), list.Vertices.begin() + static_cast<std::ptrdiff_t>(with)};
    }
};

::testing::AssertionResult SameColor(const Color& a, const Color& b) {
    // Tints are products of floats, so channels are compared with a small tolerance. On failure
    // both colours are printed.
    if (std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f && std::abs(a.a - b.a) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", "
                                         << b.g << ", " << b.b << ", " << b.a << ")";
}

}  // namespace

TEST_F(DrawList, ManyImagesAndLabelsShareOneDrawCommand) {
    // Two sprites alternate, and each label mixes an inline sprite with digits, so a command break
    // at a change of sprite or from image to text would show up as a second command.
    for (int i = 0; i < 40; ++i) {
        UIImage& image = Box("item" + std::to_string(i), {50.0f + 20 * i, 400}, {60, 60});
        image.SpriteName = i % 2 ? "coin" : "panel";
        UIText& label = Box("label" + std::to_string(i), {50.0f + 20 * i, 300}, {60, 60}).GetGameObject().AddComponent<UIText>();
        label.SetText("<sprite name=coin> " + std::to_string(i));
    }
    const UIDrawList& list = ui.BuildDrawList();
    EXPECT_EQ(list.Commands.size(), 1u) << "sprites and glyphs come from one atlas texture, so all of it is one draw";
    // One command is not enough by itself: it also has to span every index, or part of the
    // geometry would go undrawn.
    EXPECT_EQ(list.Commands.front().IndexCount, list.Indices.size());
    for (const UIVertex& v : list.Vertices) {
        ASSERT_TRUE(v.UV.x >= 0 && v.UV.x <= 1 && v.UV.y >= 0 && v.UV.y <= 1) << "texture coordinates are normalised";
    }
}

TEST_F(DrawList, QuadsSitOnTheRectangleInScreenPixels) {
    UIImage& image = Box("image", {300, 200}, {100, 50});
    // The box is given by its centre and size, so 100 x 50 about (300, 200) spans 250 to 350 and
    // 175 to 225. Vertices 0 and 2 are opposite corners, which together fix the whole quad.
    const auto v = VerticesOf(image);
    ASSERT_EQ(v.size(), 4u) << "a simple image is one quad";
    EXPECT_TRUE(Near(v[0].Position, {250, 175})) << "bottom-left corner";
    EXPECT_TRUE(Near(v[2].Position, {350, 225})) << "top-right corner";
}

TEST_F(DrawList, AlphaMultipliesDownThroughCanvasGroups) {
    RectTransform& group = Make("group", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    group.GetGameObject().AddComponent<CanvasGroup>().Alpha = 0.5f;
    RectTransform& inner = Make("inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &group);
    inner.GetGameObject().AddComponent<CanvasGroup>().Alpha = 0.5f;
    UIImage& image = Box("image", {500, 400}, {100, 100}, &inner);
    image.SetColor({1, 0.5f, 0.25f, 0.8f});
    const auto v = VerticesOf(image);
    ASSERT_FALSE(v.empty());
    // 0.8 x 0.5 x 0.5 = 0.2. Red, green and blue must come through unchanged, as groups act on
    // alpha alone.
    EXPECT_TRUE(SameColor(v[0].Tint, {1, 0.5f, 0.25f, 0.8f * 0.5f * 0.5f})) << "image alpha x each group's alpha, colour kept";

    inner.GetGameObject().GetComponent<CanvasGroup>()->Alpha = 0;
    EXPECT_TRUE(VerticesOf(image).empty()) << "nothing is drawn for a fully transparent subtree";
}

TEST_F(DrawList, ButtonsTintTheirTargetGraphic) {
    UIImage& image = Box("button", {500, 400}, {200, 100});
    // Red is halved so that the checks below can tell multiplying by the button's tint from
    // replacing the image's colour with it.
    image.SetColor({0.5f, 1, 1, 1});
    Button& button = image.GetGameObject().AddComponent<Button>();
    button.SetInteractable(false);
    const auto v = VerticesOf(image);
    ASSERT_FALSE(v.empty());
    const Color d = button.DisabledColor;
    EXPECT_TRUE(SameColor(v[0].Tint, {0.5f * d.r, d.g, d.b, d.a})) << "a non-interactable button draws its graphic times the disabled colour";
    button.SetInteractable(true);
    // The pointer is left down on purpose. VerticesOf switches the image off and on while
    // measuring, and the press has to survive that for the pressed colour to appear.
    ui.PointerDown(0, {500, 400});
    const Color p = button.PressedColor;
    EXPECT_TRUE(SameColor(VerticesOf(image)[0].Tint, {0.5f * p.r, p.g, p.b, p.a})) << "a held button draws in its pressed colour";
}

TEST_F(DrawList, RadialFillCoversTheSweptPart) {
    UIImage& image = Box("timer", {500, 400}, {200, 100});
    image.Type = ImageType::Filled;
    image.Origin = FillOrigin::Top;
    image.SetFillAmount(0.25f);
    // The fan lists the centre first and then the outline in sweep order, so the vertex positions
    // show both where the fill starts and which way it turns.
    auto v = VerticesOf(image);
    // A quarter from the top, clockwise, is the top-right quadrant: centre, top middle, corner, right middle.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(Near(v[0].Position, {500, 400})) << "the fan turns about the centre";
    EXPECT_TRUE(Near(v[1].Position, {500, 450})) << "it starts at the top middle (fill origin Top)";
    // In this 200 x 100 box the corner lies about 63 degrees from the top, not 45. The sweep is
    // therefore measured as if the box were square and then stretched, which keeps an eighth at
    // the corner.
    EXPECT_TRUE(Near(v[2].Position, {600, 450})) << "an eighth of the fill reaches the corner, whatever the aspect";
    EXPECT_TRUE(Near(v[3].Position, {600, 400})) << "clockwise: a quarter ends at the right middle";

    image.FillClockwise = false;
    v = VerticesOf(image);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(Near(v[3].Position, {400, 400})) << "counter-clockwise: a quarter ends at the left middle";

    image.SetFillAmount(0);
    EXPECT_TRUE(VerticesOf(image).empty()) << "fill 0 draws nothing";
    image.SetFillAmount(1);
    EXPECT_EQ(VerticesOf(image).size(), 4u) << "a full fill is the plain quad";
    image.SetFillAmount(3);
    EXPECT_EQ(image.FillAmount(), 1) << "the fill amount is clamped to 0..1";
}

TEST_F(DrawList, SlicedImagesKeepTheirBorders) {
    UIImage& panel = Box("panel", {500, 400}, {400, 200});
    panel.SpriteName = "panel";
    panel.Type = ImageType::Sliced;
    // The panel spans 300 to 700 across and 300 to 500 up. The first four vertices belong to its
    // bottom-left piece, so they show the left and bottom borders directly.
    auto v = VerticesOf(panel);
    ASSERT_EQ(v.size(), 36u) << "nine quads";
    EXPECT_TRUE(Near(v[1].Position, {300 + 48, 300})) << "the left border keeps its 48 units";
    EXPECT_TRUE(Near(v[2].Position, {348, 348})) << "the bottom border keeps its 48 units";

    // The borders want 48 + 48 = 96 units but only 48 are there, so both are scaled by one half.
    // The left edge is now at 476, and 476 + 24 = 500.
    panel.GetRectTransform()->SetSizeDelta({48, 200});
    v = VerticesOf(panel);
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(v[1].Position.x, 500, 1e-3f) << "a rectangle narrower than both borders shrinks them together: 24 each";
}

TEST_F(DrawList, SmallSpritesAreTakenFromSmallerCopies) {
    const Sprite* coin = ui.Atlas().FindSprite("coin");
    ASSERT_NE(coin, nullptr);
    ASSERT_GE(coin->Levels.size(), 3u);
    EXPECT_EQ(coin->LevelFor(1).Width, coin->Levels[0].Width) << "drawn at full size: the full copy";
    EXPECT_EQ(coin->LevelFor(0.5f).Width, coin->Levels[1].Width) << "half size: the half copy";
    // The chosen copy must be at least as wide as the drawn size. A 256-wide sprite at 0.3 covers
    // about 77 pixels, so a 64-wide copy would have to be stretched and the 128-wide one is taken.
    EXPECT_EQ(coin->LevelFor(0.3f).Width, coin->Levels[1].Width) << "never a copy smaller than the drawn size";
    EXPECT_EQ(coin->LevelFor(0.0001f).Width, coin->Levels.back().Width) << "tiny: the smallest copy";
    EXPECT_EQ(UIAtlas::GlyphSizeFor(30), 34) << "glyphs are baked at the next size up";
    EXPECT_EQ(UIAtlas::GlyphSizeFor(1000), UIAtlas::k_GlyphSizes.back()) << "and at most at the largest size";
}

TEST_F(DrawList, UnknownSpritesDrawPlainAndAreReportedOnce) {
    UIImage& image = Box("image", {500, 400}, {100, 100});
    image.SpriteName = "no_such_sprite";
    // Built twice before counting, because a report made on every build would look right after a
    // single one.
    ui.BuildDrawList();
    ui.BuildDrawList();
    int lines = 0;
    for (const auto& l : logs.Lines()) lines += l.Text == "UI atlas: no sprite named 'no_such_sprite'";
    EXPECT_EQ(lines, 1);
    // Measured after the log is counted, since VerticesOf builds the list three more times.
    EXPECT_EQ(VerticesOf(image).size(), 4u) << "drawn as a plain quad of its colour";
}
