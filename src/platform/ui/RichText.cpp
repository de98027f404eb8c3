#include "platform/ui/RichText.h"

#include <cmath>

#include "platform/text/Text.h"

namespace engine {

namespace {

/// Decodes one UTF-8 sequence at `i` and moves past it; malformed bytes give U+FFFD.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    const bool truncated = extra > 0 && i + static_cast<std::size_t>(extra) >= s.size();
    if (extra < 0 || truncated) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

/// The sprite name of `sprite name="x"` or `sprite name=x`, or empty when the tag is not one.
std::string spriteName(std::string_view tag) {
    constexpr std::string_view k_Prefix = "sprite name=";
    if (!tag.starts_with(k_Prefix)) return {};
    std::string_view value = tag.substr(k_Prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.empty() || value.find_first_of("\" ") != std::string_view::npos) return {};
    return std::string(value);
}

}  // namespace

std::vector<RichTextItem> ParseRichText(std::string_view text, float baseSize) {
    std::vector<RichTextItem> items;
    std::vector<float> sizes{baseSize};
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                float size = 0;
                bool known = true;
                if (tag == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (tag.starts_with("size=") && Text::ParseFloat(tag.substr(5), size) && size > 0 && std::isfinite(size) &&
                           tag.find(' ') == std::string_view::npos) {
                    sizes.push_back(size);
                } else if (std::string name = spriteName(tag); !name.empty()) {
                    items.push_back({RichTextItem::Kind::Sprite, 0, std::move(name), sizes.back()});
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        if (text[i] == '\n') {
            items.push_back({RichTextItem::Kind::LineBreak, 0, {}, sizes.back()});
            ++i;
            continue;
        }
        const char32_t c = decodeUtf8(text, i);
        items.push_back({RichTextItem::Kind::Character, c, {}, sizes.back()});
    }
    return items;
}

}  // namespace engine
