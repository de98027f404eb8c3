#pragma once
// Rich text: the markup a text label understands.
//
//   <size=N> ... </size>     font size N (canvas units) until the matching closing tag; nests
//   <sprite name="coin">     an inline sprite of the atlas, as tall as the current font size;
//   <sprite name=coin>       the same without quotes
// Anything else between < and > (unknown tags, malformed ones, a lone <) is shown as text.
// A closing </size> with no open size tag is dropped. Text is UTF-8; "\n" breaks the line.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RichTextItem {
    enum class Kind { Character, Sprite, LineBreak };
    Kind Type = Kind::Character;
    char32_t Character = 0;
    std::string SpriteName;
    float Size = 0;  // the font size in force
    bool operator==(const RichTextItem&) const = default;
};

std::vector<RichTextItem> ParseRichText(std::string_view text, float baseSize);

}  // namespace engine
