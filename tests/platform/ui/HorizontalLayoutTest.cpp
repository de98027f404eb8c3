// The row layout that places the level map's discs.
#include "UIFixture.h"

using namespace uitest;

namespace {

class Row : public UIFixture {
protected:
    // A row 800 x 200 whose rectangle covers screen (100, 300) to (900, 500).
    RectTransform& strip = Make("strip", {{0, 0}, {0, 0}, {0, 0}, {100, 300}, {800, 200}});
    // Declared after the strip because its initialiser adds the component to the strip's object.
    HorizontalLayoutGroup& row = strip.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    std::vector<RectTransform*> discs;
    Row() {
        row.Spacing = 20;
        // All five discs start on the strip's centre, so any spread between them comes from the
        // layout and not from their own positions.
        for (int i = 0; i < 5; ++i) discs.push_back(&Make("disc" + std::to_string(i), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, &strip));
    }
    // Gives the bottom-left corner, so one comparison checks the place along the row and the
    // vertical alignment together.
    Vector2 Left(int i) { return ScreenBounds(*discs[static_cast<std::size_t>(i)]).first; }
    Vector2 Size(int i) {
        const auto [min, max] = ScreenBounds(*discs[static_cast<std::size_t>(i)]);
        return max - min;
    }
};

}  // namespace

TEST_F(Row, ChildrenLineUpLeftToRight) {
    row.ChildForceExpandWidth = false;
    row.ChildAlignment = TextAnchor::MiddleCenter;
    // 5 x 100 + 4 x 20 = 580 of 800: 110 spare on each side.
    EXPECT_TRUE(Near(Left(0), {210, 350})) << "centred: the row starts half the spare width in, and each disc is centred vertically";
    EXPECT_TRUE(Near(Left(1), {330, 350})) << "the next disc one width plus the spacing further right";
    EXPECT_TRUE(Near(Left(4), {690, 350}));

    row.ChildAlignment = TextAnchor::UpperLeft;
    row.Padding = {10, 0, 5, 0};
    // The first padding value moves the disc in from the left, 100 + 10 = 110, and the third down
    // from the top, 500 - 5 - 100 = 395.
    EXPECT_TRUE(Near(Left(0), {110, 395})) << "upper left: from the padding at the left and top";

    row.ChildAlignment = TextAnchor::LowerRight;
    row.Padding = {};
    // The last disc ends at the strip's right edge, 900 - 100 = 800.
    EXPECT_TRUE(Near(Left(4), {800, 300})) << "lower right: the row ends at the right edge, discs on the bottom";

    // With disc 1 gone, disc 2 follows disc 0 directly: 100 + 100 + 20 = 220. No gap is left for
    // the inactive one.
    discs[1]->GetGameObject().SetActive(false);
    row.ChildAlignment = TextAnchor::UpperLeft;
    EXPECT_TRUE(Near(Left(2), {220, 400})) << "an inactive child takes no place";
}

TEST_F(Row, ExpandingAndControllingShareTheWidth) {
    row.ChildForceExpandWidth = true;
    row.ChildAlignment = TextAnchor::UpperCenter;
    // 220 spare shared into five slots of 144; each disc centred in its slot.
    EXPECT_TRUE(Near(Left(0), {122, 400})) << "expanded slots: the disc sits in the middle of a 144-wide slot";
    EXPECT_TRUE(Near(Left(1), {286, 400})) << "slots follow each other with the spacing between";
    EXPECT_TRUE(Near(Size(0), {100, 100})) << "an uncontrolled child keeps its size";

    row.ChildControlWidth = true;
    row.ChildControlHeight = true;
    EXPECT_TRUE(Near(Size(0), {144, 200})) << "controlled: an equal share of the width less the spacing, and the full height";
    // Controlled discs fill their slots, so each starts 144 + 20 = 164 after the one before, with
    // no centring offset.
    EXPECT_TRUE(Near(Left(4), {100 + 4 * 164, 300}));
}

TEST_F(Row, SizeChangesOfAChildMoveTheOthers) {
    row.ChildForceExpandWidth = false;
    // The result is dropped on purpose. Asking for the bounds gets the row laid out once, so the
    // size change below has to update a finished layout instead of being part of the first one.
    ScreenBounds(*discs[0]);
    discs[0]->SetSizeDelta({200, 110});  // the current level's disc grows
    EXPECT_TRUE(Near(Left(1), {100 + 200 + 20, 500 - 100})) << "the next disc moves right by the growth";
    EXPECT_TRUE(Near(Size(0), {200, 110})) << "and the grown disc keeps its new size";
}
