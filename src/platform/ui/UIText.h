#pragma once
// UIText: a text label with rich text (RichText.h) in DejaVu Sans, regular or bold.
//
// - FontSize is in canvas units per em. Lines stack from the tallest item on each; the block is
//   placed in the rectangle by Alignment. With WordWrap, lines break at spaces to fit the width;
//   otherwise only at line breaks, and text may overflow its rectangle.
// - Inline sprites are as tall as the font size in force, sit on the text's centre line and keep
//   the sprite's aspect; they take the label's alpha but not its colour.
// - The layout is kept until the text, size, style, alignment, wrapping or rectangle size change.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UIAtlas.h"

namespace engine {

template <>
inline const std::vector<std::pair<FontStyle, std::string_view>> EnumNames<FontStyle>{
    {FontStyle::Regular, "Regular"}, {FontStyle::Bold, "Bold"}};

class UIText : public Graphic {
    DEFLECT_COMPONENT(UIText)

    float FontSize = 36;
    FontStyle Style = FontStyle::Regular;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool WordWrap = false;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }

    /// Where each visible item goes, relative to the rectangle's bottom-left corner.
    struct PlacedItem {
        Vector2 Pen;  // on the baseline
        float Size = 0;
        float Advance = 0;
        char32_t Character = 0;        // 0 for a sprite
        const Sprite* Image = nullptr;  // inline sprite
        Vector2 ImageSize;
    };
    /// The laid-out items for a rectangle of `size` (from the cache when nothing changed).
    const std::vector<PlacedItem>& Layout(UIAtlas& atlas, const Vector2& size);
    /// Width and height of the laid-out text block.
    Vector2 TextSize(UIAtlas& atlas, const Vector2& size);

    void Populate(UIGeometry& out, UIAtlas& atlas) override;
    void Describe(Fields& f) override;

private:
    struct CacheKey {
        std::string Text;
        float Size = -1;
        FontStyle Style{};
        TextAnchor Alignment{};
        bool Wrap = false;
        Vector2 RectSize{-1, -1};
        const UIAtlas* Atlas = nullptr;
        bool operator==(const CacheKey&) const = default;
    };
    void relayout(UIAtlas& atlas, const Vector2& size);

    std::string m_Text;
    CacheKey m_Key;
    std::vector<PlacedItem> m_Placed;
    Vector2 m_BlockSize{0, 0};
};

}  // namespace engine
