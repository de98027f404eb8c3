// Rich-text markup and the layout of text labels.
#include "UIFixture.h"

using namespace uitest;

namespace {

using Kind = RichTextItem::Kind;

// The fields are kind, code point, sprite name and size. Characters leave the name empty, and
// sprites below leave the code point 0.
RichTextItem Char(char32_t c, float size) { return {Kind::Character, c, {}, size}; }
RichTextItem SpriteItem(const char* name, float size) { return {Kind::Sprite, 0, name, size}; }

// Makes one item per byte, so it suits ASCII text; the UTF-8 cases list their code points by hand.
// The cast to unsigned char keeps a byte above 0x7F from turning into a huge code point through
// sign extension.
std::vector<RichTextItem> Chars(std::string_view text, float size) {
    std::vector<RichTextItem> out;
    for (char c : text) out.push_back(Char(static_cast<unsigned char>(c), size));
    return out;
}

// Concatenates runs in order. A single sprite or line break is passed as a one-element list in its
// own braces.
std::vector<RichTextItem> Join(std::initializer_list<std::vector<RichTextItem>> parts) {
    std::vector<RichTextItem> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct ParseCase {
    const char* rule;
    const char* text;
    std::vector<RichTextItem> expected;
};

}  // namespace

// Each text is parsed with base size 36 and the complete item list is compared, so a stray, lost
// or wrongly sized item fails the case.
TEST(RichText, MarkupIsParsedAsTheRulesSay) {
    // In the nesting case the size in force goes 36, 50, 20, then back to 50 and 36 as the two
    // closing tags are met. Malformed or unknown tags come out character by character, whereas a
    // </size> with nothing open yields no item. A lone lead byte such as 0xC3 at the end of the
    // text gives U+FFFD.
    const ParseCase cases[] = {
        {"plain text keeps the base size", "ab", Chars("ab", 36)},
        {"<size=N> sets the size until </size>", "a<size=58>b</size>c", Join({Chars("a", 36), Chars("b", 58), Chars("c", 36)})},
        {"size tags nest: each </size> goes back one level", "<size=50>a<size=20>b</size>c</size>d",
         Join({Chars("a", 50), Chars("b", 20), Chars("c", 50), Chars("d", 36)})},
        {"an unclosed size tag lasts to the end", "<size=65>+5", Chars("+5", 65)},
        {"decimal sizes are allowed", "<size=12.5>a", Chars("a", 12.5f)},
        {"a quoted sprite name", "+3 <sprite name=\"coin_icon\">", Join({Chars("+3 ", 36), {SpriteItem("coin_icon", 36)}})},
        {"an unquoted sprite name", "<sprite name=coin_icon>7", Join({{SpriteItem("coin_icon", 36)}, Chars("7", 36)})},
        {"a sprite takes the size in force", "<size=58><sprite name=coin>", {SpriteItem("coin", 58)}},
        {"unknown tags are shown as text", "<b>x</b>", Chars("<b>x</b>", 36)},
        {"a size tag with a bad value is shown as text", "<size=big>a", Chars("<size=big>a", 36)},
        {"a size of zero is shown as text", "<size=0>a", Chars("<size=0>a", 36)},
        {"a tag that never closes is shown as text", "a<size=40", Chars("a<size=40", 36)},
        {"a lone < is text", "1 < 2", Chars("1 < 2", 36)},
        {"a sprite tag with an empty name is shown as text", "<sprite name=\"\">", Chars("<sprite name=\"\">", 36)},
        {"a closing tag with nothing open is dropped", "a</size>b", Chars("ab", 36)},
        {"a line break is its own item", "a\nb", Join({Chars("a", 36), {{Kind::LineBreak, 0, {}, 36}}, Chars("b", 36)})},
        {"UTF-8 decodes to code points", "\xC3\xA9\xE2\x82\xAC", {Char(0xE9, 36), Char(0x20AC, 36)}},
        {"a broken UTF-8 sequence becomes the replacement character", "a\xC3", {Char('a', 36), Char(0xFFFD, 36)}},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParseRichText(c.text, 36), c.expected) << c.rule << ": " << c.text;
}

namespace {

// Tests the text geometry without drawing: the label shares its object with the image that Box
// supplies, and Layout is asked directly for the placed items. Members initialise in order after
// the base, so `label` exists when the constructor body switches that image off.
class TextLayout : public UIFixture {
protected:
    UIText& label = Box("label", {500, 400}, {600, 200}).GetGameObject().AddComponent<UIText>();
    UIAtlas& atlas = ui.Atlas();
    TextLayout() { label.GetGameObject().GetComponent<UIImage>()->SetEnabled(false); }
    // Sets the text and lays it out in the same 600 x 200 area as the box. Pen positions are
    // measured from the bottom-left of that area, with y upwards.
    const std::vector<UIText::PlacedItem>& Placed(const std::string& text) {
        label.SetText(text);
        return label.Layout(atlas, {600, 200});
    }
};

}  // namespace

TEST_F(TextLayout, AlignmentPlacesTheBlockInTheRectangle) {
    // Fatal on failure, because the font is dereferenced further down.
    ASSERT_NE(atlas.Font(FontStyle::Regular), nullptr) << "DejaVu Sans comes with fonts-dejavu-core";
    label.FontSize = 40;
    // Measures with whatever text and font size the label has at the time of the call, so Placed
    // comes before it.
    const auto widthOf = [&] { return label.TextSize(atlas, {600, 200}).x; };
    label.Alignment = TextAnchor::UpperLeft;
    Placed("Hello");
    const float width = widthOf();
    EXPECT_GT(width, 40 * 2) << "five letters at size 40 are wider than two ems";
    // Ascent and Descent are fractions of the font size and both count as positive distances from
    // the baseline, hence the factor 40 in the checks.
    const FontFace& font = *atlas.Font(FontStyle::Regular);
    EXPECT_NEAR(Placed("Hello").front().Pen.x, 0, 1e-3f) << "left alignment starts at the left edge";
    EXPECT_NEAR(Placed("Hello").front().Pen.y, 200 - font.Ascent() * 40, 1e-3f) << "upper: the first baseline is one ascent below the top";
    // Alignment changes while the text stays "Hello", so Layout must take the new setting into
    // account although SetText receives nothing new.
    label.Alignment = TextAnchor::MiddleCenter;
    EXPECT_NEAR(Placed("Hello").front().Pen.x, (600 - width) / 2, 1e-3f) << "centred: equal room left and right";
    // One line is as high as its ascent plus descent. Centred on y = 100, its top is at 100 +
    // height / 2 and the baseline one ascent below that.
    const float height = (font.Ascent() + font.Descent()) * 40;
    EXPECT_NEAR(Placed("Hello").front().Pen.y, 100 + height / 2 - font.Ascent() * 40, 1e-3f) << "middle: the block is centred vertically";
    label.Alignment = TextAnchor::LowerRight;
    EXPECT_NEAR(Placed("Hello").front().Pen.x, 600 - width, 1e-3f) << "right alignment ends at the right edge";
    EXPECT_NEAR(Placed("Hello").front().Pen.y, font.Descent() * 40, 1e-3f) << "lower: the last descent rests on the bottom";

    label.FontSize = 80;
    Placed("Hello");
    EXPECT_NEAR(widthOf(), width * 2, 0.5f) << "twice the font size, twice the width";
}

TEST_F(TextLayout, SizesSpritesAndLinesShapeTheText) {
    label.Alignment = TextAnchor::UpperLeft;
    // The font size has not been set yet in this test, so 36 in the checks below is the label's
    // own default. Tags take no place in the result: two letters give two items.
    const auto& sized = Placed("a<size=72>a");
    ASSERT_EQ(sized.size(), 2u);
    EXPECT_EQ(sized[1].Size, 72) << "a size tag changes the size of what follows";

    const auto& withSprite = Placed("<sprite name=coin>5");
    ASSERT_EQ(withSprite.size(), 2u);
    ASSERT_NE(withSprite[0].Image, nullptr) << "the coin sprite is in the atlas";
    EXPECT_EQ(withSprite[0].ImageSize, Vector2(36, 36)) << "an inline sprite is as tall as the font size and keeps its aspect";
    EXPECT_GT(withSprite[1].Pen.x, 36) << "text after the sprite starts past it";

    // The line break itself is not placed either, which leaves the two letters.
    const auto& lines = Placed("a\nb");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Pen.x, lines[1].Pen.x) << "each line starts at the left edge";
    EXPECT_LT(lines[1].Pen.y, lines[0].Pen.y - 36) << "the second line is more than a font size lower";

    label.WordWrap = true;
    label.FontSize = 60;
    const auto& wrapped = Placed("COIN COIN COIN COIN COIN");
    // y grows upwards, so the lowest line has the smallest pen y. Starting from the first item,
    // the loop finds a smaller value as soon as a word wraps.
    float lowest = wrapped.front().Pen.y;
    for (const auto& p : wrapped) {
        lowest = std::min(lowest, p.Pen.y);
        EXPECT_LE(p.Pen.x, 600) << "wrapped text stays within the width";
    }
    EXPECT_LT(lowest, wrapped.front().Pen.y) << "words that do not fit go to the next line";
    label.WordWrap = false;
    for (const auto& p : Placed("COIN COIN COIN COIN COIN")) EXPECT_EQ(p.Pen.y, wrapped.front().Pen.y) << "without wrapping one line";
}

TEST_F(TextLayout, UnknownSpritesAreReportedOnce) {
    Placed("<sprite name=nothing>1");
    // A different text with the same unknown name asks for the sprite a second time, which is what
    // would produce a second log line.
    label.SetText("<sprite name=nothing>2");
    label.Layout(atlas, {600, 200});
    int lines = 0;
    // Adds 1 for each line with exactly this text, so other messages in the log do not disturb the
    // count.
    for (const auto& l : logs.Lines()) lines += l.Text == "UI atlas: no sprite named 'nothing'";
    EXPECT_EQ(lines, 1) << "one error line for an unknown sprite name, however often it is drawn";
    EXPECT_EQ(Placed("<sprite name=nothing>1").size(), 1u) << "the missing sprite is left out, the text stays";
}
