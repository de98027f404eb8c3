#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>

namespace engine {

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = "cannot open the font file '" + path + "'";
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    face->m_Data.resize(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(face->m_Data.data()), static_cast<std::streamsize>(face->m_Data.size()));
    face->m_Info = std::make_unique<stbtt_fontinfo>();
    const int offset = stbtt_GetFontOffsetForIndex(face->m_Data.data(), 0);
    if (face->m_Data.empty() || offset < 0 || !stbtt_InitFont(face->m_Info.get(), face->m_Data.data(), offset)) {
        if (error) *error = "'" + path + "' is not a TrueType font";
        return nullptr;
    }
    face->m_EmScale = stbtt_ScaleForMappingEmToPixels(face->m_Info.get(), 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(face->m_Info.get(), &ascent, &descent, &gap);
    face->m_Ascent = static_cast<float>(ascent) * face->m_EmScale;
    face->m_Descent = static_cast<float>(-descent) * face->m_EmScale;
    face->m_LineGap = static_cast<float>(gap) * face->m_EmScale;
    return face;
}

int FontFace::glyphIndex(char32_t c) const {
    auto it = m_Glyphs.find(c);
    if (it == m_Glyphs.end()) {
        const int index = stbtt_FindGlyphIndex(m_Info.get(), static_cast<int>(c));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(m_Info.get(), index, &advance, &bearing);
        it = m_Glyphs.emplace(c, std::pair{index, static_cast<float>(advance) * m_EmScale}).first;
    }
    return it->second.first;
}

float FontFace::Advance(char32_t c) const {
    glyphIndex(c);
    return m_Glyphs.at(c).second;
}

float FontFace::Kerning(char32_t left, char32_t right) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = m_Kerning.find(key);
    if (it == m_Kerning.end()) {
        const int units = stbtt_GetGlyphKernAdvance(m_Info.get(), glyphIndex(left), glyphIndex(right));
        it = m_Kerning.emplace(key, static_cast<float>(units) * m_EmScale).first;
    }
    return it->second;
}

FontFace::Bitmap FontFace::Measure(char32_t c, float pixelsPerEm) const {
    Bitmap b;
    const float scale = m_EmScale * pixelsPerEm;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(m_Info.get(), glyphIndex(c), scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return b;
    b.Width = x1 - x0;
    b.Height = y1 - y0;
    b.Left = x0;
    b.Top = y0;
    return b;
}

FontFace::Bitmap FontFace::Render(char32_t c, float pixelsPerEm) const {
    Bitmap b = Measure(c, pixelsPerEm);
    if (b.Width == 0) return b;
    const int index = glyphIndex(c);
    const float scale = m_EmScale * pixelsPerEm;
    b.Coverage.assign(static_cast<std::size_t>(b.Width) * b.Height, 0);
    stbtt_MakeGlyphBitmap(m_Info.get(), b.Coverage.data(), b.Width, b.Height, b.Width, scale, scale, index);
    return b;
}

}  // namespace engine
