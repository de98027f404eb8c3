#pragma once
// FontFace: one TrueType font file read with stb_truetype. Metrics are per em (multiply by the
// font size); bitmaps are rendered at a given number of pixels per em.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

class FontFace {
public:
    /// nullptr with a message naming the path when the file cannot be read as a font.
    static std::unique_ptr<FontFace> Load(const std::string& path, std::string* error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Above the baseline, per em (positive).
    float Ascent() const { return m_Ascent; }
    /// Below the baseline, per em (positive).
    float Descent() const { return m_Descent; }
    float LineGap() const { return m_LineGap; }
    /// Horizontal advance of a character, per em.
    float Advance(char32_t c) const;
    /// Kerning to add between two characters, per em.
    float Kerning(char32_t left, char32_t right) const;

    struct Bitmap {
        int Width = 0, Height = 0;
        int Left = 0, Top = 0;  // the bitmap's top-left corner from the pen on the baseline, pixels, y down
        std::vector<std::uint8_t> Coverage;
    };
    /// The glyph's coverage at `pixelsPerEm`; empty (0 x 0) for blank characters such as space.
    Bitmap Render(char32_t c, float pixelsPerEm) const;
    /// The same bitmap's size and place, with no coverage rendered.
    Bitmap Measure(char32_t c, float pixelsPerEm) const;

private:
    FontFace() = default;
    int glyphIndex(char32_t c) const;

    std::vector<unsigned char> m_Data;
    std::unique_ptr<stbtt_fontinfo> m_Info;
    float m_EmScale = 0;  // font units to em
    float m_Ascent = 0, m_Descent = 0, m_LineGap = 0;
    mutable std::unordered_map<char32_t, std::pair<int, float>> m_Glyphs;  // index and advance
    mutable std::unordered_map<std::uint64_t, float> m_Kerning;
};

}  // namespace engine
