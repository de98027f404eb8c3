#pragma once
// UIAtlas: the one texture the UI draws from, holding the sprites and the glyphs of the fonts.
//
// - Sprites are added by name with their pixels; each is stored with smaller copies (halved each
//   time) so a sprite drawn small is taken from a copy near its drawn size instead of skipping
//   texels. Aliases give a sprite a second name.
// - Glyphs are baked on first use at the nearest baked size at or above the drawn size (sizes from
//   12 to 272 pixels per em, about 1.4 times apart), so text stays crisp at any scale.
// - The texture is 2048 pixels wide and grows by pages of 2048 rows (two at most). Regions are in
//   texture pixels, y down; they stay valid for the atlas's life, so draw lists keep pixel UVs
//   and divide by the texture size once they are complete.
// - Default() is the atlas with the built-in sprites (BuiltinSprites.h) and DejaVu Sans regular
//   and bold, built on first use.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Image.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Font.h"

namespace engine {

enum class FontStyle { Regular, Bold };

/// A rectangle of the atlas texture, in pixels, y down.
struct AtlasRegion {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

struct Sprite {
    std::string Name;
    Vector2 Size;    // pixels of the full-size copy
    Vector4 Border;  // nine-slice borders in those pixels: left, bottom, right, top
    std::vector<AtlasRegion> Levels;  // level i is 2^i times smaller than the full size
    /// The smallest copy that still has at least `pixelsPerSpritePixel` texels for each drawn pixel.
    const AtlasRegion& LevelFor(float pixelsPerSpritePixel) const;
};

/// A glyph baked into the atlas.
struct BakedGlyph {
    AtlasRegion Region;  // empty for blank glyphs
    Vector2 Offset;      // the bitmap's top-left corner from the pen, baked pixels, y up
    float BakedSize = 0;  // pixels per em it was baked at
};

class UIAtlas {
public:
    static constexpr int k_Width = 2048;
    static constexpr int k_PageHeight = 2048;
    static constexpr int k_MaxPages = 2;
    static constexpr std::array<float, 11> k_GlyphSizes = {12, 17, 24, 34, 48, 68, 96, 136, 192, 232, 272};

    /// An empty atlas with the "white" sprite.
    UIAtlas();
    ~UIAtlas();
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;

    static UIAtlas& Default();

    /// Adds a sprite from RGBA8 pixels (straight alpha). False, with an error line, when the name
    /// is taken, the image is empty or the atlas is full.
    bool AddSprite(const std::string& name, const Image& pixels, const Vector4& border = {});
    /// `alias` names the same sprite as `target`; false when `target` is unknown or `alias` taken.
    bool AddAlias(const std::string& alias, std::string_view target);
    /// The sprite of that name, or nullptr.
    const Sprite* FindSprite(std::string_view name) const;
    /// The same, but an unknown name is reported with an error line (once per name).
    const Sprite* ResolveSprite(std::string_view name);
    const Sprite& White() const { return *m_White; }
    std::vector<std::string> SpriteNames() const;

    /// False with a message when the file cannot be read; text in that style is then not drawn.
    bool LoadFont(FontStyle style, const std::string& path, std::string* error);
    /// The font of that style (regular when no bold is loaded), or nullptr when none is.
    const FontFace* Font(FontStyle style) const;
    /// The glyph baked at the baked size for `pixelsPerEm`, baking it on first use. nullptr when
    /// no font is loaded or the atlas is full (reported once).
    const BakedGlyph* Glyph(FontStyle style, char32_t c, float pixelsPerEm);
    static float GlyphSizeFor(float pixelsPerEm);

    const UITexture& Texture() const { return m_Texture; }

private:
    struct Page;
    /// A free region of width x height (padding included), or nullptr when full.
    bool allocate(int width, int height, AtlasRegion& out);
    void copyIn(const Image& image, int x, int y, int extrude);

    UITexture m_Texture;
    std::vector<std::unique_ptr<Page>> m_Pages;
    std::deque<Sprite> m_Sprites;
    std::map<std::string, const Sprite*, std::less<>> m_ByName;
    const Sprite* m_White = nullptr;
    std::array<std::unique_ptr<FontFace>, 2> m_Fonts;
    std::unordered_map<std::uint64_t, BakedGlyph> m_Glyphs;
    std::set<std::string, std::less<>> m_ReportedNames;
    bool m_ReportedFull = false;
};

/// Spreads the colours of visible pixels into fully transparent neighbours, so filtering at the
/// edge of a shape blends towards its own colour rather than black.
void BleedColors(Image& image, int passes = 4);

}  // namespace engine
