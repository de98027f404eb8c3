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
// - Baked atlases: the built-in sprites are SVG files under assets/sprites/, rasterised and packed
//   at build time (tools/atlas-baker) into a PNG of the rows they fill and a JSON index of their
//   regions, borders and aliases. LoadBaked reads the index at once and the PNG only when the
//   pixels are first asked for (Texture()), so a run that never draws never decodes it.
// - Pixels wait the same way for glyphs: until then a glyph gets its region and metrics only, and
//   its coverage is rendered when the pixels are loaded.
// - Default() is the baked atlas of the build tree with DejaVu Sans regular and bold, on first use.
#include <array>
#include <deque>
#include <filesystem>
#include <future>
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

    /// An empty atlas with the "white" sprite, its pixels in memory.
    UIAtlas();
    ~UIAtlas();
    UIAtlas(const UIAtlas&) = delete;
    UIAtlas& operator=(const UIAtlas&) = delete;

    static UIAtlas& Default();

    /// The baked atlas in `folder` (k_BakedImage and k_BakedIndex), its pixels not read yet; nullptr
    /// with a message naming the file when the index is missing or malformed.
    static std::unique_ptr<UIAtlas> LoadBaked(const std::filesystem::path& folder, std::string* error);
    /// Writes this atlas's sprites and aliases as a baked atlas into `folder`; its glyphs are left out.
    bool WriteBaked(const std::filesystem::path& folder, std::string* error);
    /// Where the build bakes the built-in sprites (the build tree's content folder).
    static std::filesystem::path BuiltInFolder();
    static constexpr const char* k_BakedImage = "ui-atlas.png";
    static constexpr const char* k_BakedIndex = "ui-atlas.json";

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

    /// The texture with its pixels, reading them on the first call.
    const UITexture& Texture();
    /// The same texture (id and size) without asking for pixels: empty until Texture() was called.
    const UITexture& Handle() const { return m_Texture; }
    bool HasPixels() const { return m_HasPixels; }
    /// Starts reading a baked atlas's pixels on a worker thread, for an atlas that is going to be
    /// drawn: start-up goes on meanwhile, and Texture() waits for them. Nothing when they are read.
    void PreparePixels();

private:
    struct Page;
    struct NoSprites {};
    explicit UIAtlas(NoSprites);
    struct BakedPage {
        std::vector<std::uint8_t> Pixels;  // the first page: the baked rows, then transparent white
        std::string Error;
    };
    static BakedPage readBakedPage(const std::filesystem::path& image, int bakedHeight);
    void loadPixels();
    void growPixels();
    void renderGlyph(std::uint64_t key, const BakedGlyph& glyph);
    std::size_t pixelBytes() const { return static_cast<std::size_t>(m_Texture.Width) * m_Texture.Height * 4; }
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
    bool m_HasPixels = true;
    std::filesystem::path m_BakedImage;  // read into the top rows when the pixels are loaded
    int m_BakedHeight = 0;
    std::future<BakedPage> m_PendingPage;
};

/// Spreads the colours of visible pixels into fully transparent neighbours, so filtering at the
/// edge of a shape blends towards its own colour rather than black.
void BleedColors(Image& image, int passes = 4);

}  // namespace engine
