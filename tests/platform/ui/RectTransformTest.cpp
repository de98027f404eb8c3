// Layout maths of rectangles and canvases, and the screen-point conversions. Every case names the
// rule it checks.
#include <cmath>

#include "UIFixture.h"

using namespace uitest;

namespace {

// Adds one parent panel to the canvas fixture. The member initialiser runs after the UIFixture
// base is built, so Make already has a scene and a canvas to work with. One canvas unit is one
// screen pixel in these cases, which puts the panel's centre at (300, 350); many expected numbers
// below start from that point.
class RectLayout : public UIFixture {
protected:
    // A panel whose rectangle covers screen pixels (100, 200) to (500, 500).
    RectTransform& panel = Make("Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}});
};

// The braces of `setup` read anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta. `min` is
// the bottom-left and `max` the top-right corner, with y growing upwards.
struct LayoutCase {
    const char* rule;
    RectSetup setup;
    Vector2 min, max;  // expected screen bounds
};

}  // namespace

// The cases share one calculation per axis: size = parent size * (anchorMax - anchorMin) +
// sizeDelta, pivot point = lerp(anchorMin, anchorMax, pivot) on the parent + anchoredPosition, and
// bottom-left = pivot point - pivot * size. With equal anchors the first term is zero, so the size
// is sizeDelta alone.
TEST_F(RectLayout, ChildRectanglesFollowTheAnchorRules) {
    // Worked for the pivot (0.25, 0) case: the width is 400 * 1 + 0 = 400, the reference point is
    // x = 100 + 0.25 * 400 = 200, and the anchored 30 moves the pivot to 230. The left edge is
    // then 230 - 0.25 * 400 = 130 and the right edge 530.
    const LayoutCase cases[] = {
        {"equal anchors: the size is sizeDelta and the pivot sits at anchoredPosition from the anchor point",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {250, 325}, {350, 375}},
        {"anchor (0,0) refers to the parent's bottom-left corner",
         {{0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 20}, {100, 50}}, {60, 195}, {160, 245}},
        {"anchor (1,1) with pivot (1,1) puts the top-right corner on the parent's",
         {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}}, {400, 450}, {500, 500}},
        {"pivot (0,0): the rectangle grows right and up from the anchored position",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}}, {300, 350}, {400, 400}},
        {"pivot (1,0): the rectangle grows left and up",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 50}}, {200, 350}, {300, 400}},
        {"anchors (0,0)-(1,1) with sizeDelta 0 fill the parent",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {100, 200}, {500, 500}},
        {"a negative sizeDelta on stretched anchors insets half of it on each side",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {120, 210}, {480, 490}},
        {"stretched along x only: width = parent width + sizeDelta.x, height = sizeDelta.y",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 60}}, {110, 430}, {490, 490}},
        {"on a stretched axis the pivot sits at anchoredPosition from lerp(anchorMin, anchorMax, pivot)",
         {{0, 0}, {1, 0}, {0.25f, 0}, {30, 0}, {0, 40}}, {130, 200}, {530, 240}},
        {"anchors inside the parent stretch over their share of it",
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 80}}, {200, 310}, {400, 390}},
    };
    for (const LayoutCase& c : cases) {
        RectTransform& child = Make(c.rule, c.setup, &panel);
        const auto [min, max] = ScreenBounds(child);
        EXPECT_TRUE(Near(min, c.min)) << c.rule << " (bottom-left)";
        EXPECT_TRUE(Near(max, c.max)) << c.rule << " (top-right)";
        // The bounds were copied into min and max, so the child can go at once and the next case
        // starts without it under the panel.
        scene.DestroyImmediate(child.GetGameObject());
    }
}

TEST_F(RectLayout, ScaleAndRotationTurnAboutThePivot) {
    // The pivot (0, 0) sits on the panel's centre (300, 350). Scaling by 2 turns 50 x 25 into 100
    // x 50, and all of the growth goes right and up because the pivot is the bottom-left corner.
    RectTransform& scaled = Make("scaled", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {50, 25}}, &panel);
    scaled.SetLocalScale({2, 2, 1});
    auto [min, max] = ScreenBounds(scaled);
    EXPECT_TRUE(Near(min, {300, 350})) << "scale 2 keeps the pivot (its bottom-left) in place";
    EXPECT_TRUE(Near(max, {400, 400})) << "scale 2 doubles the rectangle away from the pivot";

    // Unturned, this covers (250, 325) to (350, 375). A quarter turn makes it 50 wide and 100 high
    // around the same centre, hence 300 -/+ 25 and 350 -/+ 50.
    RectTransform& turned = Make("turned", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, &panel);
    turned.SetLocalEulerAngles({0, 0, 90});
    // Reuses the two variables of the structured binding above, which are plain copies and can be
    // assigned through std::tie.
    std::tie(min, max) = ScreenBounds(turned);
    EXPECT_TRUE(Near(min, {275, 300})) << "a quarter turn about the centred pivot swaps width and height in place";
    EXPECT_TRUE(Near(max, {325, 400})) << "a quarter turn about the centred pivot swaps width and height in place";
}

// Chains three levels, each placed in the rectangle of the one before: middle covers (250, 325) to
// (350, 375), inner loses 5 on each side of that, and corner hangs on inner's bottom-right corner
// (345, 330).
TEST_F(RectLayout, NestedRectanglesLayOutInTheirParentsRectangle) {
    RectTransform& middle = Make("middle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, &panel);
    RectTransform& inner = Make("inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}}, &middle);
    // The offset (-2, 3) moves the pivot to (343, 333). With pivot (1, 0) the 10 x 10 square
    // extends left and up from there.
    RectTransform& corner = Make("corner", {{1, 0}, {1, 0}, {1, 0}, {-2, 3}, {10, 10}}, &inner);
    auto [min, max] = ScreenBounds(inner);
    EXPECT_TRUE(Near(min, {255, 330})) << "a stretched grandchild insets within its parent's rectangle";
    EXPECT_TRUE(Near(max, {345, 370}));
    std::tie(min, max) = ScreenBounds(corner);
    EXPECT_TRUE(Near(min, {333, 333})) << "anchored to the inner rectangle's bottom-right corner";
    EXPECT_TRUE(Near(max, {343, 343}));
}

TEST_F(RectLayout, AParentResizeCarriesAnchoredChildrenAlong) {
    RectTransform& badge = Make("badge", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}}, &panel);
    // The panel's pivot is its bottom-left corner, so the wider size moves the right edge from 500
    // to 700 and leaves the left edge at 100. No explicit layout call follows, so the corners read
    // next must already reflect the new size.
    panel.SetSizeDelta({600, 300});
    // Corners run bottom-left, bottom-right, top-right, top-left; index 2 is the top-right, which
    // is also the badge's pivot: (700, 500) + (-5, -5).
    const auto corners = badge.WorldCorners();
    EXPECT_TRUE(Near(Vector2(corners[2]), {695, 495})) << "a child anchored top-right follows the parent's top-right corner";
    EXPECT_TRUE(Near(badge.AnchoredPosition(), {-5, -5})) << "its anchored position is unchanged";
}

// Follows one object through a world position, a reparent that keeps the world position and one
// that keeps the local values. The steps build on each other, so their order matters.
TEST_F(RectLayout, APositionSetThroughTheTransformBecomesTheAnchoredPosition) {
    RectTransform& coin = Make("coin", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {40, 40}}, &panel);
    ui.Layout();
    coin.SetPosition({150, 260, 0});
    EXPECT_TRUE(Near(coin.AnchoredPosition(), {50, 60})) << "anchored = world position less the anchor point (100, 200)";

    RectTransform& other = Make("other", {{0, 0}, {0, 0}, {0, 0}, {600, 100}, {200, 200}});
    // The coin's pivot stays at (150, 260) while its anchor point becomes the new parent's
    // bottom-left corner (600, 100), which gives 150 - 600 = -450 and 260 - 100 = 160.
    coin.SetParent(&other, true);
    EXPECT_TRUE(Near(coin.AnchoredPosition(), {-450, 160})) << "a reparent keeping the world position re-anchors to the new parent";
    coin.SetAnchoredPosition({0, 0});
    auto [min, max] = ScreenBounds(coin);
    EXPECT_TRUE(Near(min, {580, 80})) << "anchored (0,0) puts the pivot on the new parent's anchor point";

    // With false the anchored (0, 0) is kept instead, so the coin jumps to the panel's corner
    // (100, 200); half of its 40 x 40 size below and left of that is (80, 180).
    coin.SetParent(&panel, false);
    std::tie(min, max) = ScreenBounds(coin);
    EXPECT_TRUE(Near(min, {80, 180})) << "a reparent keeping local values keeps the anchored position under the new parent";
}

namespace {
struct NotFiniteRectCase {
    // Must match the method's name exactly, because the expected log line is built from it.
    const char* Setter;
    /// Gives `bad` (NaN or an infinity) to the setter in one of the value's numbers.
    void (*Apply)(RectTransform& r, float bad);
};

// The finite numbers passed beside `bad` mostly differ from the box's own values, so a setter that
// stored just the good half would be caught: SetSizeDelta({10, bad}) must leave the width delta at
// 0, not 10.
const NotFiniteRectCase k_NotFiniteRectCases[] = {
    {"SetAnchoredPosition", [](RectTransform& r, float bad) { r.SetAnchoredPosition({bad, 0}); }},
    {"SetAnchoredPosition3D", [](RectTransform& r, float bad) { r.SetAnchoredPosition3D({0, 0, bad}); }},
    {"SetSizeDelta", [](RectTransform& r, float bad) { r.SetSizeDelta({10, bad}); }},
    {"SetSizeWithCurrentAnchors", [](RectTransform& r, float bad) { r.SetSizeWithCurrentAnchors(0, bad); }},
    {"SetAnchorMin", [](RectTransform& r, float bad) { r.SetAnchorMin({bad, 0}); }},
    {"SetAnchorMax", [](RectTransform& r, float bad) { r.SetAnchorMax({1, bad}); }},
    {"SetAnchors", [](RectTransform& r, float bad) { r.SetAnchors({0, 0}, {bad, 1}); }},
    {"SetPivot", [](RectTransform& r, float bad) { r.SetPivot({0, bad}); }},
    {"SetLocalScale", [](RectTransform& r, float bad) { r.SetLocalScale({1, 1, bad}); }},
};
}  // namespace

TEST_F(RectLayout, NaNOrInfinityIsRefusedByNameAndTheRectangleKept) {
    // This one box serves the whole table. A refused call changes nothing, so no reset is needed
    // between cases.
    RectTransform& box = Make("box", {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {0, 80}}, &panel);
    // Taken before the first bad call and later compared exactly: unchanged inputs have to give
    // the same rectangle again.
    const auto bounds = ScreenBounds(box);
    for (const NotFiniteRectCase& c : k_NotFiniteRectCases) {
        for (const float bad : {std::nanf(""), INFINITY, -INFINITY}) {
            // Emptied before each call, since the check at the end compares the whole log and so
            // demands exactly one message. That also covers the ScreenBounds call made in between,
            // which must not log anything.
            logs.Clear();
            c.Apply(box, bad);
            const std::string what = std::string(c.Setter) + " " + std::to_string(bad);
            EXPECT_EQ(box.AnchorMin(), Vector2(0.25f, 0.5f)) << what;
            EXPECT_EQ(box.AnchorMax(), Vector2(0.75f, 0.5f)) << what;
            EXPECT_EQ(box.Pivot(), Vector2(0.5f, 0.5f)) << what;
            EXPECT_EQ(box.SizeDelta(), Vector2(0, 80)) << what;
            EXPECT_EQ(box.AnchoredPosition3D(), Vector3(10, -20, 0)) << what;
            EXPECT_EQ(box.LocalScale(), Vector3(1, 1, 1)) << what;
            EXPECT_EQ(ScreenBounds(box), bounds) << what;
            EXPECT_EQ(logs.Texts(), std::vector<std::string>{"RectTransform 'box': " + std::string(c.Setter) +
                                                             ": NaN or infinity; the value is ignored"})
                << what;
        }
    }
}

TEST_F(RectLayout, ScreenPointsConvertToLocalPointsAndBack) {
    // The pivot (0.25, 0.5) lies on the panel's centre (300, 350), so the 200 x 100 box covers
    // (250, 300) to (450, 400). Its local range is (-50, -50) to (150, 50).
    RectTransform& box = Make("box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.5f}, {0, 0}, {200, 100}}, &panel);
    Vector2 local;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(box, {300, 350}, local));
    EXPECT_TRUE(Near(local, {0, 0})) << "the pivot is the local origin";
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(box, {250, 300}, local));
    EXPECT_TRUE(Near(local, {-50, -50})) << "the bottom-left corner is -pivot * size";
    EXPECT_TRUE(RectangleContainsScreenPoint(box, {449, 399})) << "inside near the top-right corner";
    EXPECT_FALSE(RectangleContainsScreenPoint(box, {451, 350})) << "just right of the rectangle";

    // Turned and tilted: each corner seen on screen converts back to the rectangle's own corner.
    box.SetLocalEulerAngles({50, 0, 30});
    const auto corners = box.WorldCorners();
    // GetRect is in the box's own space, so turning the box does not change it. `expected` lists
    // its corners in the same order as WorldCorners, which lets one index serve both.
    const Rect r = box.GetRect();
    const Vector2 expected[4] = {r.Min, {r.Max().x, r.Min.y}, r.Max(), {r.Min.x, r.Max().y}};
    for (int i = 0; i < 4; ++i) {
        // Dropping z gives the screen point of a corner. The conversion has to find the depth
        // again by meeting the tilted plane along the view direction, hence the looser tolerance
        // below.
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(box, Vector2(corners[static_cast<std::size_t>(i)]), local));
        EXPECT_TRUE(Near(local, expected[i], 1e-2f)) << "corner " << i << " of a tilted rectangle converts back along the view ray";
    }

    // Turned 90 degrees about y, the box's plane runs along the view direction, so there is no
    // single meeting point. Even the pivot's own screen point (300, 350) must be refused.
    box.SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(box, {300, 350}, local)) << "a rectangle seen edge-on has no local point";
    EXPECT_FALSE(RectangleContainsScreenPoint(box, {300, 350}));
}

namespace {
// Shared by the two canvas tests below; the Expand test leaves `match` at 0 and does not read it.
struct ScalingCase {
    Vector2 screen;
    float match;
    float factor;
    const char* rule;
};
}  // namespace

// The expected factor blends the two ratios as powers: (width / 1080)^(1 - match) * (height /
// 1920)^match. For 1080 x 2340 at match 0.5 that is sqrt(1 * 1.21875), about 1.104, and the canvas
// becomes about 978 x 2120 units.
TEST_F(UIFixture, CanvasScalesWithTheScreen) {
    canvas.ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    RectTransform& topRight = Make("topRight", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
    const ScalingCase cases[] = {
        {{540, 960}, 0, 0.5f, "half the reference width: factor 0.5 matching width"},
        {{540, 960}, 1, 0.5f, "half the reference height: factor 0.5 matching height"},
        {{540, 960}, 0.5f, 0.5f, "same aspect as the reference: every match gives the same factor"},
        {{1080, 2340}, 0, 1.0f, "reference width on a taller phone: factor 1 matching width"},
        {{1080, 2340}, 1, 2340.0f / 1920.0f, "matching height: factor = screen height / 1920"},
        {{1080, 2340}, 0.5f, std::sqrt(2340.0f / 1920.0f), "half-way match: the geometric mean of the two factors"},
    };
    for (const ScalingCase& c : cases) {
        canvas.MatchWidthOrHeight = c.match;
        ui.SetScreenSize(c.screen);
        // ScreenBounds lays the canvas out, so it has to come after the match and screen size are
        // set and before the scale factor and canvas size are read.
        const auto [min, max] = ScreenBounds(topRight);
        EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-5f) << c.rule;
        EXPECT_TRUE(Near(canvasRect.GetRect().Size, c.screen / c.factor, 1e-2f)) << c.rule << ": canvas size = screen / factor";
        EXPECT_TRUE(Near(max, c.screen, 1e-2f)) << c.rule << ": the canvas's top-right corner is the screen's";
        EXPECT_NEAR(max.x - min.x, 100 * c.factor, 1e-3f) << c.rule << ": 100 reference pixels are 100 * factor pixels";
    }
}

// Expand takes the smaller of the two ratios. For 1536 x 2048 they are about 1.422 and 1.067; the
// height wins and the canvas is 1440 x 1920 units, wider than the reference but not shorter.
TEST_F(UIFixture, AnExpandingCanvasFitsTheReferenceAreaOnEveryScreen) {
    canvas.ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.ScreenMatch = ScreenMatchMode::Expand;
    // A value that would show if it were used: matching height on the 1080 x 2340 screen would
    // give 1.21875 instead of 1.
    canvas.MatchWidthOrHeight = 1;  // not used
    RectTransform& box = Make("box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    const ScalingCase cases[] = {
        {{1080, 2340}, 0, 1.0f, "a tall phone: the width decides"},
        {{1536, 2048}, 0, 2048.0f / 1920.0f, "a tablet: the height decides"},
        {{540, 960}, 0, 0.5f, "the reference aspect: both agree"},
    };
    for (const ScalingCase& c : cases) {
        ui.SetScreenSize(c.screen);
        ScreenBounds(box);  // lays the canvas out
        EXPECT_NEAR(canvas.ScaleFactor(), c.factor, 1e-5f) << c.rule;
        const Vector2 size = canvasRect.GetRect().Size;
        // A factor larger than either ratio would push one side below 1080 or 1920 units; the
        // small margin absorbs float rounding.
        EXPECT_TRUE(size.x >= 1080 - 1e-2f && size.y >= 1920 - 1e-2f) << c.rule << ": the reference area fits";
    }
}
