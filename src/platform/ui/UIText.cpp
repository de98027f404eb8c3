/*
 * Turns the label's rich text into placed glyphs and inline sprites, then into textured quads.
 * Populate and TextSize both go through Layout, which calls relayout only when its key of inputs
 * differs from the last one. relayout first fills lines with pens measured from each line's left
 * end, then stacks and aligns them in the rectangle. Populate adds the rectangle's corner and
 * picks atlas images for the current pixel density, so that density is not part of the key.
 */
#include "platform/ui/UIText.h"

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(UIText);

namespace {

// An inline sprite is one em tall with its bottom this far below the baseline (ems), which
// centres it on capitals and digits.
constexpr float k_SpriteDrop = 0.135f;
constexpr float k_SpriteGap = 0.06f;  // ems of space after an inline sprite

struct Line {
    std::vector<UIText::PlacedItem> Items;
    float Ascent = 0, Descent = 0, Gap = 0;
    // Stays -1 until a space is added. A word wider than the rectangle therefore overflows instead
    // of being split.
    int LastSpace = -1;  // index in Items of the last space, a place to wrap
    /// Up to the end of the last item that is not a space.
    float Width() const {
        // Pens already include the spaces between words, so skipping space items leaves out only
        // those at the end.
        float width = 0;
        for (const UIText::PlacedItem& p : Items)
            if (p.Character != U' ') width = std::max(width, p.Pen.x + p.Advance);
        return width;
    }
};

}  // namespace

const std::vector<UIText::PlacedItem>& UIText::Layout(UIAtlas& atlas, const Vector2& size) {
    // The key copies the inputs, so FontSize and the other public fields can be set without
    // telling the label. Its atlas starts as null, so the first call cannot match.
    const CacheKey key{m_Text, FontSize, Style, Alignment, WordWrap, size, &atlas};
    if (!(key == m_Key)) {
        m_Key = key;
        relayout(atlas, size);
    }
    return m_Placed;
}

Vector2 UIText::TextSize(UIAtlas& atlas, const Vector2& size) {
    Layout(atlas, size);
    return m_BlockSize;
}

void UIText::relayout(UIAtlas& atlas, const Vector2& size) {
    m_Placed.clear();
    m_BlockSize = {0, 0};
    const FontFace* font = atlas.Font(Style);
    if (!font) return;

    // Starting with one line keeps lines.back() valid for every item.
    std::vector<Line> lines(1);
    // A line break also raises the measures of the line it ends, so a blank line keeps its height.
    // Descent counts as a positive distance below the baseline.
    const auto openLine = [&](float itemSize) {
        Line& line = lines.back();
        line.Ascent = std::max(line.Ascent, font->Ascent() * itemSize);
        line.Descent = std::max(line.Descent, font->Descent() * itemSize);
        line.Gap = std::max(line.Gap, font->LineGap() * itemSize);
    };
    float x = 0;
    char32_t previous = 0;
    float previousSize = 0;
    for (const RichTextItem& item : ParseRichText(m_Text, FontSize)) {
        openLine(item.Size);
        if (item.Type == RichTextItem::Kind::LineBreak) {
            lines.emplace_back();
            x = 0;
            previous = 0;
            continue;
        }
        PlacedItem placed;
        placed.Size = item.Size;
        float advance;
        if (item.Type == RichTextItem::Kind::Sprite) {
            placed.Image = atlas.ResolveSprite(item.SpriteName);
            if (!placed.Image) continue;
            const float aspect = placed.Image->Size.y > 0 ? placed.Image->Size.x / placed.Image->Size.y : 1;
            placed.ImageSize = {item.Size * aspect, item.Size};
            advance = placed.ImageSize.x + k_SpriteGap * item.Size;
            previous = 0;
        } else {
            placed.Character = item.Character;
            // Kerning applies only between neighbouring characters of one size; a sprite or a line
            // break clears previous.
            if (previous && previousSize == item.Size) x += font->Kerning(previous, item.Character) * item.Size;
            advance = font->Advance(item.Character) * item.Size;
            previous = item.Character;
            previousSize = item.Size;
        }
        Line* line = &lines.back();
        const bool space = placed.Character == U' ';
        // With a width of 100 and advances of 25, "ab cd" puts c at 75, where it just fits. At d,
        // 100 + 25 is too wide: c moves to 0, x becomes 25 and d follows there. A space never
        // starts a wrap itself.
        if (WordWrap && !space && line->LastSpace >= 0 && x + advance > size.x) {
            // Carry the word after the last space over to a new line.
            std::vector<PlacedItem> word(line->Items.begin() + line->LastSpace + 1, line->Items.end());
            // Cuts off the space as well as the word after it.
            line->Items.resize(static_cast<std::size_t>(line->LastSpace));
            Line next;
            // The carried word may hold the tallest item, so the new line starts from the old
            // line's measures.
            next.Ascent = line->Ascent;
            next.Descent = line->Descent;
            next.Gap = line->Gap;
            lines.push_back(std::move(next));
            // push_back may have moved the lines, so the pointer is taken again.
            line = &lines.back();
            const float wordStart = word.empty() ? x : word.front().Pen.x;
            for (PlacedItem& w : word) {
                w.Pen.x -= wordStart;
                line->Items.push_back(w);
            }
            x -= wordStart;
        }
        placed.Pen = {x, 0};
        placed.Advance = advance;
        if (space) line->LastSpace = static_cast<int>(line->Items.size());
        line->Items.push_back(placed);
        x += advance;
    }

    // Stack the lines, then place the block by the alignment.
    const Vector2 align = AnchorFraction(Alignment);
    // The gap counts only between lines. With a rectangle 100 high and a block of 40, middle
    // alignment puts the block's top at (100 + 40) / 2 = 70.
    float height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        height += lines[i].Ascent + lines[i].Descent + (i + 1 < lines.size() ? lines[i].Gap : 0);
    // The block's top: the rectangle's top, its middle plus half the block, or the block's height.
    float baseline = align.y == 1 ? size.y : align.y == 0 ? height : (size.y + height) * 0.5f;
    float widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        baseline -= line.Ascent;
        const float width = line.Width();
        // A line of 120 centred in 200 starts at 40. A line wider than the rectangle gets a
        // negative start and sticks out on both sides when centred.
        const float left = (size.x - width) * align.x;
        for (PlacedItem& p : line.Items) {
            if (p.Character == U' ') continue;
            p.Pen += Vector2{left, baseline};
            m_Placed.push_back(p);
        }
        widest = std::max(widest, width);
        baseline -= line.Descent + line.Gap;
    }
    m_BlockSize = {widest, height};
}

void UIText::Populate(UIGeometry& out, UIAtlas& atlas) {
    const Rect rect = out.GetRect();
    const float pixelsPerUnit = out.PixelsPerUnit();
    for (const PlacedItem& p : Layout(atlas, rect.Size)) {
        const Vector2 pen = rect.Min + p.Pen;
        if (p.Image) {
            const Vector2 min = pen + Vector2{0, -k_SpriteDrop * p.Size};
            const Vector2 max = min + p.ImageSize;
            // Asks for pixels per sprite unit: a sprite 64 high, drawn 32 units high at 2 pixels
            // per unit, needs a level of 1.
            const AtlasRegion& r = p.Image->LevelFor(p.ImageSize.y * pixelsPerUnit / p.Image->Size.y);
            const float x0 = static_cast<float>(r.X), y0 = static_cast<float>(r.Y);
            const float x1 = x0 + static_cast<float>(r.Width), y1 = y0 + static_cast<float>(r.Height);
            // Atlas rows run downwards while local y runs up, so the bottom corners take y1.
            out.Quad({{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}}, {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}},
                     Color{1, 1, 1, m_Color.a});
            continue;
        }
        // The glyph is requested at its size on screen but may be baked at another, which k
        // undoes: size 36 from a glyph baked at 48 gives 0.75, so 40 baked pixels cover 30 units.
        const BakedGlyph* glyph = atlas.Glyph(Style, p.Character, p.Size * pixelsPerUnit);
        if (!glyph || glyph->Region.Width == 0) continue;
        const float k = p.Size / glyph->BakedSize;  // local units per baked pixel
        const AtlasRegion& r = glyph->Region;
        // Offset leads from the pen to the glyph's top-left corner, so the bottom edge lies the
        // region's height below it.
        const Vector2 topLeft = pen + glyph->Offset * k;
        const Vector2 min{topLeft.x, topLeft.y - static_cast<float>(r.Height) * k};
        const Vector2 max{topLeft.x + static_cast<float>(r.Width) * k, topLeft.y};
        const float x0 = static_cast<float>(r.X), y0 = static_cast<float>(r.Y);
        const float x1 = x0 + static_cast<float>(r.Width), y1 = y0 + static_cast<float>(r.Height);
        out.Quad({{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}}, {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}},
                 m_Color);
    }
}

void UIText::Describe(Fields& f) {
    Graphic::Describe(f);
    // Values written through f need no reset of the layout, since the next Layout call finds them
    // different from the key.
    f("Text", m_Text)("FontSize", FontSize)("Style", Style)("Alignment", Alignment)("WordWrap", WordWrap);
}

}  // namespace engine
