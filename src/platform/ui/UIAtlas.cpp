/*
 * Packs sprites and glyphs into the pages of one texture and finds them again by name or by glyph
 * key. Every region comes from the same allocator, which opens a page when the earlier ones have
 * no room. An atlas read from a baked index starts without pixels: glyphs then reserve space and
 * keep their metrics, and the first request for the texture loads the image and renders those
 * glyphs into it. From then on new entries are written at once, and each write raises the
 * texture's version.
 */
#include "platform/ui/UIAtlas.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/runtime/Background.h"

namespace engine {

namespace {
constexpr int k_SpritePadding = 2;  // edge pixels repeated around each sprite copy
constexpr int k_GlyphPadding = 1;   // transparent pixels around each glyph
constexpr int k_SmallestLevel = 8;
constexpr const char* k_RegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* k_BoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Odd sizes round down and no side falls below one pixel, so 5 x 1 becomes 2 x 1.
Image halve(const Image& source) {
    Image out;
    out.Width = std::max(1, source.Width / 2);
    out.Height = std::max(1, source.Height / 2);
    out.Pixels.resize(static_cast<std::size_t>(out.Width) * out.Height * 4);
    // Alpha-weighted and gamma-correct, so edges neither darken nor thin out.
    stbir_resize_uint8_srgb(source.Pixels.data(), source.Width, source.Height, 0, out.Pixels.data(), out.Width,
                            out.Height, 0, 4, 3, 0);
    return out;
}
}  // namespace

std::uint32_t NewUITextureId() {
    static std::uint32_t next = 0x5549'0000;  // "UI": apart from other texture ids in logs
    return ++next;
}

// The packing context keeps pointers into Nodes and into itself, so a page must stay where it was
// initialised. That is why the atlas holds pages by pointer.
struct UIAtlas::Page {
    int Top = 0;
    stbrp_context Context{};
    std::vector<stbrp_node> Nodes;
};

// Rounding down picks the larger of two candidate copies: at 0.3 the log is 1.74, so level 1 is
// used, and a 100-pixel sprite drawn at 30 comes from its 50-pixel copy. Ratios of 1 and above,
// zero and negative ones use the full size. Levels must not be empty; both ways of adding a sprite
// ensure that.
const AtlasRegion& Sprite::LevelFor(float pixelsPerSpritePixel) const {
    int level = 0;
    if (pixelsPerSpritePixel > 0 && pixelsPerSpritePixel < 1)
        level = static_cast<int>(std::floor(std::log2(1.0f / pixelsPerSpritePixel)));
    level = std::clamp(level, 0, static_cast<int>(Levels.size()) - 1);
    return Levels[static_cast<std::size_t>(level)];
}

UIAtlas::UIAtlas(NoSprites) {
    m_Texture.Id = NewUITextureId();
    m_Texture.Width = k_Width;
}

UIAtlas::UIAtlas() : UIAtlas(NoSprites{}) {
    Image white;
    white.Width = white.Height = 8;
    white.Pixels.assign(8 * 8 * 4, 255);
    AddSprite("white", white);
    m_White = FindSprite("white");
}

// Defined here because destroying the page pointers needs the complete Page type.
UIAtlas::~UIAtlas() = default;

UIAtlas& UIAtlas::Default() {
    // Built once, on the first call. If the baked atlas can't be loaded, the plain one with just
    // the white sprite takes its place, so callers get a usable reference either way.
    static const std::unique_ptr<UIAtlas> atlas = [] {
        std::string error;
        auto a = LoadBaked(BuiltInFolder(), &error);
        if (!a) {
            Log::Error("UI atlas: " + error + "; build the project to bake it (only plain shapes are drawn without it)");
            a = std::make_unique<UIAtlas>();
        }
        // The bold face is tried only after the regular one has loaded. If just the bold fails,
        // Font() and Glyph() use the regular face for it.
        if (!a->LoadFont(FontStyle::Regular, k_RegularFontPath, &error) ||
            !a->LoadFont(FontStyle::Bold, k_BoldFontPath, &error))
            Log::Error("UI font: " + error + "; install fonts-dejavu-core (text is not drawn without it)");
        return a;
    }();
    return *atlas;
}

std::filesystem::path UIAtlas::BuiltInFolder() { return DEFLECT_CONTENT_DIR; }

// Tries the open pages in order, so gaps in earlier ones are used before a new page is opened. It
// returns false once the page limit is reached and none of them has room.
bool UIAtlas::allocate(int width, int height, AtlasRegion& out) {
    stbrp_rect r{};
    r.w = width;
    r.h = height;
    for (std::size_t i = 0;; ++i) {
        if (i == m_Pages.size()) {
            if (m_Pages.size() == static_cast<std::size_t>(k_MaxPages)) return false;
            auto page = std::make_unique<Page>();
            // Read before the page is added, so the count is this page's index: the second page
            // starts at row 2048.
            page->Top = static_cast<int>(m_Pages.size()) * k_PageHeight;
            // One node per pixel of width lets the packer place rectangles without rounding their
            // widths up.
            page->Nodes.resize(k_Width);
            stbrp_init_target(&page->Context, k_Width, k_PageHeight, page->Nodes.data(), k_Width);
            m_Pages.push_back(std::move(page));
            m_Texture.Height = static_cast<int>(m_Pages.size()) * k_PageHeight;
            // The height must be updated first, since growPixels() sizes the buffer from it.
            // Without pixels this is left to loadPixels().
            if (m_HasPixels) growPixels();
        }
        Page& page = *m_Pages[i];
        if (stbrp_pack_rects(&page.Context, &r, 1) && r.was_packed) {
            // The packer works in page coordinates: y = 10 on the second page is texture row 2058.
            out = {r.x, r.y + page.Top, width, height};
            return true;
        }
    }
}

void UIAtlas::growPixels() {
    // Transparent white: filtering at glyph edges must not pull in black.
    const std::size_t old = m_Texture.Pixels.size();
    m_Texture.Pixels.resize(pixelBytes());
    for (std::size_t p = old; p < m_Texture.Pixels.size(); p += 4) {
        m_Texture.Pixels[p] = m_Texture.Pixels[p + 1] = m_Texture.Pixels[p + 2] = 255;
        m_Texture.Pixels[p + 3] = 0;
    }
}

// x and y are where the image itself begins, so the caller must have reserved `extrude` pixels on
// every side. Clamping the source position repeats the edge: with extrude 2, columns -2 and -1
// both copy column 0.
void UIAtlas::copyIn(const Image& image, int x, int y, int extrude) {
    const int w = image.Width, h = image.Height;
    for (int row = -extrude; row < h + extrude; ++row)
        for (int col = -extrude; col < w + extrude; ++col) {
            const int sx = std::clamp(col, 0, w - 1), sy = std::clamp(row, 0, h - 1);
            const std::uint8_t* from = &image.Pixels[(static_cast<std::size_t>(sy) * w + sx) * 4];
            std::uint8_t* to = &m_Texture.Pixels[(static_cast<std::size_t>(y + row) * m_Texture.Width + x + col) * 4];
            std::copy(from, from + 4, to);
        }
    ++m_Texture.Version;
}

bool UIAtlas::AddSprite(const std::string& name, const Image& pixels, const Vector4& border) {
    // The name and the pixel count are checked before anything is loaded or allocated, so a
    // refused sprite takes no room.
    if (m_ByName.contains(name)) {
        Log::Error("UI atlas: a sprite named '" + name + "' exists already; the new one is not added");
        return false;
    }
    if (pixels.Width <= 0 || pixels.Height <= 0 ||
        pixels.Pixels.size() != static_cast<std::size_t>(pixels.Width) * pixels.Height * 4) {
        Log::Error("UI atlas: sprite '" + name + "' has no pixels of its size; not added");
        return false;
    }
    loadPixels();  // copied in below
    Sprite sprite;
    sprite.Name = name;
    sprite.Size = {pixels.Width, pixels.Height};
    sprite.Border = border;
    Image level = pixels;
    while (true) {
        // Done before both the copy and the next halving, so the texture and the smaller copies
        // start from bled colours.
        BleedColors(level);
        AtlasRegion region;
        if (!allocate(level.Width + 2 * k_SpritePadding, level.Height + 2 * k_SpritePadding, region)) {
            Log::Error("UI atlas: no room left for sprite '" + name + "'");
            if (sprite.Levels.empty()) return false;
            break;  // drawn from the larger copies only
        }
        copyIn(level, region.X + k_SpritePadding, region.Y + k_SpritePadding, k_SpritePadding);
        // Only the inner rectangle is kept, so texture coordinates made from it leave out the
        // padding.
        sprite.Levels.push_back({region.X + k_SpritePadding, region.Y + k_SpritePadding, level.Width, level.Height});
        // Both sides must stay at 8 or more: 64 x 20 gets a 32 x 10 copy and stops there, as the
        // next would be 5 high.
        if (level.Width / 2 < k_SmallestLevel || level.Height / 2 < k_SmallestLevel) break;
        level = halve(level);
    }
    // The map points into a deque, whose elements stay in place as more are appended, so sprite
    // pointers already handed out remain valid.
    m_ByName.emplace(name, &m_Sprites.emplace_back(std::move(sprite)));
    return true;
}

// The alias maps to the target's own Sprite, so an alias of an alias leads straight to the real
// one. The sprite keeps its first name, which WriteBaked() uses to tell the two apart.
bool UIAtlas::AddAlias(const std::string& alias, std::string_view target) {
    const Sprite* sprite = FindSprite(target);
    if (!sprite || m_ByName.contains(alias)) return false;
    m_ByName.emplace(alias, sprite);
    return true;
}

const Sprite* UIAtlas::FindSprite(std::string_view name) const {
    const auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

const Sprite* UIAtlas::ResolveSprite(std::string_view name) {
    const Sprite* sprite = FindSprite(name);
    // The insertion succeeds only the first time a name is missing, which limits the error to one
    // line per name even when a label asks every frame.
    if (!sprite && m_ReportedNames.emplace(name).second)
        Log::Error("UI atlas: no sprite named '" + std::string(name) + "'");
    return sprite;
}

std::vector<std::string> UIAtlas::SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : m_ByName) names.push_back(name);
    return names;
}

// A failed load leaves the face already held for this style in place.
bool UIAtlas::LoadFont(FontStyle style, const std::string& path, std::string* error) {
    auto face = FontFace::Load(path, error);
    if (!face) return false;
    m_Fonts[static_cast<std::size_t>(style)] = std::move(face);
    return true;
}

const FontFace* UIAtlas::Font(FontStyle style) const {
    const FontFace* face = m_Fonts[static_cast<std::size_t>(style)].get();
    return face ? face : m_Fonts[0].get();
}

// Relies on k_GlyphSizes being in ascending order. 50 gives 68, 48 gives 48, and anything above
// 272 gives 272, which is then drawn enlarged.
float UIAtlas::GlyphSizeFor(float pixelsPerEm) {
    for (float size : k_GlyphSizes)
        if (size >= pixelsPerEm) return size;
    return k_GlyphSizes.back();
}

const BakedGlyph* UIAtlas::Glyph(FontStyle style, char32_t c, float pixelsPerEm) {
    // The style is replaced before the key is made, so without a bold face both styles share the
    // regular glyphs instead of baking them twice.
    if (!m_Fonts[static_cast<std::size_t>(style)]) style = FontStyle::Regular;
    const FontFace* face = m_Fonts[static_cast<std::size_t>(style)].get();
    if (!face) return nullptr;
    const float size = GlyphSizeFor(pixelsPerEm);
    const auto tier = static_cast<std::uint64_t>(std::find(k_GlyphSizes.begin(), k_GlyphSizes.end(), size) - k_GlyphSizes.begin());
    // Style, size tier and character occupy separate bits. Bold 'A' at 50 pixels uses size 68,
    // tier 5, so its key is 1 << 40 | 5 << 32 | 0x41.
    const std::uint64_t key = (static_cast<std::uint64_t>(style) << 40) | (tier << 32) | c;
    if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) return &it->second;

    const FontFace::Bitmap bitmap = face->Measure(c, size);
    BakedGlyph glyph;
    glyph.BakedSize = size;
    // The sign is flipped because the bitmap's top and the stored offset run in opposite
    // directions.
    glyph.Offset = {static_cast<float>(bitmap.Left), static_cast<float>(-bitmap.Top)};
    // Blank characters such as a space are cached too, but with an empty region and no room taken
    // in the texture.
    if (bitmap.Width > 0) {
        AtlasRegion region;
        if (!allocate(bitmap.Width + 2 * k_GlyphPadding, bitmap.Height + 2 * k_GlyphPadding, region)) {
            // The failed glyph is not cached, so each later request tries again; the flag keeps
            // the log to one line.
            if (!m_ReportedFull) Log::Error("UI atlas: full; glyphs that are not baked yet are not drawn");
            m_ReportedFull = true;
            return nullptr;
        }
        glyph.Region = {region.X + k_GlyphPadding, region.Y + k_GlyphPadding, bitmap.Width, bitmap.Height};
        if (m_HasPixels) renderGlyph(key, glyph);
    }
    // Entries of an unordered_map don't move when it grows, so the returned pointer stays good as
    // more glyphs are added.
    return &m_Glyphs.emplace(key, glyph).first->second;
}

// The key supplies the style and the character; the size comes from the glyph itself.
void UIAtlas::renderGlyph(std::uint64_t key, const BakedGlyph& glyph) {
    const auto style = static_cast<std::size_t>(key >> 40);
    const auto c = static_cast<char32_t>(key & 0xFFFF'FFFFu);
    const FontFace::Bitmap bitmap = m_Fonts[style]->Render(c, glyph.BakedSize);
    const AtlasRegion& r = glyph.Region;
    // The region was sized from Measure(), so the smaller of both sizes keeps the copy within the
    // reserved area and within the rendered bitmap.
    for (int row = 0; row < std::min(bitmap.Height, r.Height); ++row)
        for (int col = 0; col < std::min(bitmap.Width, r.Width); ++col) {
            const std::size_t to = (static_cast<std::size_t>(r.Y + row) * m_Texture.Width + r.X + col) * 4;
            // Only alpha is written. The colour stays the white that the page was filled with, so
            // the glyph can take on a tint.
            m_Texture.Pixels[to + 3] = bitmap.Coverage[static_cast<std::size_t>(row) * bitmap.Width + col];
        }
    ++m_Texture.Version;
}

const UITexture& UIAtlas::Texture() {
    loadPixels();
    return m_Texture;
}

void UIAtlas::PreparePixels() {
    // A pending read is not started twice. The worker function is static and hands back its own
    // buffer, so glyphs can go on being allocated meanwhile.
    if (!m_HasPixels && !m_PendingPage.valid())
        m_PendingPage = StartInBackground(readBakedPage, m_BakedImage, m_BakedHeight);
}

UIAtlas::BakedPage UIAtlas::readBakedPage(const std::filesystem::path& image, int bakedHeight) {
    BakedPage page;
    page.Pixels.resize(static_cast<std::size_t>(k_Width) * k_PageHeight * 4);
    int width = 0, height = 0, channels = 0;
    stbi_uc* baked = stbi_load(image.c_str(), &width, &height, &channels, 4);
    // A size other than the index states would put every region in the wrong place, so such an
    // image is refused whole.
    const bool fits = baked && width == k_Width && height == bakedHeight;
    if (fits) std::copy_n(baked, static_cast<std::size_t>(width) * height * 4, page.Pixels.begin());
    stbi_image_free(baked);
    if (!fits) {
        // The message travels with the result, and loadPixels() logs it when it collects the page.
        page.Error = "UI atlas: '" + image.string() + "' is not the " + std::to_string(k_Width) + " x " +
                     std::to_string(bakedHeight) + " image its index describes; its sprites are not drawn";
        // Zero rows kept means the fill below clears the whole page, which leaves a valid but
        // invisible texture.
        bakedHeight = 0;
    }
    // Transparent white below: filtering at glyph edges must not pull in black.
    auto* rest = reinterpret_cast<std::uint32_t*>(page.Pixels.data()) + static_cast<std::size_t>(k_Width) * bakedHeight;
    const std::uint8_t clearWhite[4] = {255, 255, 255, 0};
    std::uint32_t pattern = 0;
    // Copying the bytes gives the right pattern on either byte order, so the fill can write whole
    // pixels.
    std::memcpy(&pattern, clearWhite, 4);
    std::fill(rest, reinterpret_cast<std::uint32_t*>(page.Pixels.data() + page.Pixels.size()), pattern);
    return page;
}

void UIAtlas::loadPixels() {
    if (m_HasPixels) return;
    PreparePixels();
    // Waits if the worker is still reading. PreparePixels() above has started the read if nobody
    // did so earlier.
    BakedPage page = m_PendingPage.get();
    if (!page.Error.empty()) Log::Error(page.Error);
    m_Texture.Pixels = std::move(page.Pixels);
    m_HasPixels = true;
    growPixels();  // pages that glyphs opened meanwhile
    // This must follow the two steps above: the new buffer holds no glyphs yet, and some of their
    // regions may lie on the second page.
    for (const auto& [key, glyph] : m_Glyphs)
        if (glyph.Region.Width > 0) renderGlyph(key, glyph);
    ++m_Texture.Version;
}

namespace {
using nlohmann::json;

json regionJson(const AtlasRegion& r) { return json::array({r.X, r.Y, r.Width, r.Height}); }
// Reads the order regionJson() writes. A short array or a wrong type throws, which LoadBaked()
// turns into its error message.
AtlasRegion regionFrom(const json& j) { return {j.at(0).get<int>(), j.at(1).get<int>(), j.at(2).get<int>(), j.at(3).get<int>()}; }
}  // namespace

bool UIAtlas::WriteBaked(const std::filesystem::path& folder, std::string* error) {
    // The baked rows end below the lowest sprite copy and its padding.
    int height = 0;
    json sprites = json::array(), aliases = json::object();
    for (const auto& [name, sprite] : m_ByName) {
        // An entry whose key differs from the sprite's own name is an alias.
        if (sprite->Name != name) {
            aliases[name] = sprite->Name;
            continue;
        }
        json levels = json::array();
        for (const AtlasRegion& r : sprite->Levels) {
            levels.push_back(regionJson(r));
            // Regions leave out their padding, so it is added back: a copy at row 100 that is 50
            // high needs 152 rows.
            height = std::max(height, r.Y + r.Height + k_SpritePadding);
        }
        const Vector4& b = sprite->Border;
        sprites.push_back({{"name", name},
                           {"size", {sprite->Size.x, sprite->Size.y}},
                           {"border", {b.x, b.y, b.z, b.w}},
                           {"levels", levels}});
    }
    const json index{{"width", m_Texture.Width}, {"height", height}, {"sprites", sprites}, {"aliases", aliases}};
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / k_BakedIndex);
    out << index.dump(1) << '\n';
    if (!out) {
        if (error) *error = "cannot write '" + (folder / k_BakedIndex).string() + "'";
        return false;
    }
    // Loads the pixels first if this atlas was itself read from a baked one.
    const UITexture& texture = Texture();
    const auto bytes = static_cast<std::ptrdiff_t>(texture.Width) * height * 4;
    const Image rows{texture.Width, height, {texture.Pixels.begin(), texture.Pixels.begin() + bytes}};
    return WritePng(rows, (folder / k_BakedImage).string(), error);
}

std::unique_ptr<UIAtlas> UIAtlas::LoadBaked(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path file = folder / k_BakedIndex;
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "cannot open '" + file.string() + "'";
        return nullptr;
    }
    std::unique_ptr<UIAtlas> atlas(new UIAtlas(NoSprites{}));
    // Must come before allocate(), which would otherwise grow a pixel buffer that is not loaded
    // yet.
    atlas->m_HasPixels = false;
    atlas->m_BakedImage = folder / k_BakedImage;
    try {
        const json index = json::parse(in);
        atlas->m_BakedHeight = index.at("height").get<int>();
        AtlasRegion rows;
        // Reserving the full width in an empty atlas places the block at row 0, so the regions in
        // the index hold unchanged and new glyphs are packed around it. A height above one page
        // can't be placed and is refused.
        if (index.at("width").get<int>() != k_Width || atlas->m_BakedHeight <= 0 ||
            !atlas->allocate(k_Width, atlas->m_BakedHeight, rows))
            throw std::runtime_error("the baked rows do not fit the atlas");
        for (const json& s : index.at("sprites")) {
            Sprite sprite;
            sprite.Name = s.at("name").get<std::string>();
            sprite.Size = {s.at("size").at(0).get<float>(), s.at("size").at(1).get<float>()};
            const json& b = s.at("border");
            sprite.Border = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()};
            for (const json& level : s.at("levels")) sprite.Levels.push_back(regionFrom(level));
            if (sprite.Levels.empty()) throw std::runtime_error("sprite '" + sprite.Name + "' has no regions");
            if (atlas->m_ByName.contains(sprite.Name)) throw std::runtime_error("sprite '" + sprite.Name + "' is listed twice");
            // Copied because the sprite is moved from in the next statement.
            const std::string name = sprite.Name;
            atlas->m_ByName.emplace(name, &atlas->m_Sprites.emplace_back(std::move(sprite)));
        }
        // Aliases come after all sprites, since AddAlias() needs its target to exist.
        for (const auto& [alias, target] : index.at("aliases").items())
            if (!atlas->AddAlias(alias, target.get<std::string>())) throw std::runtime_error("alias '" + alias + "' names no sprite");
    } catch (const std::exception& e) {
        if (error) *error = "'" + file.string() + "' is not a baked atlas index: " + e.what();
        return nullptr;
    }
    // White() dereferences this pointer, so an index without that sprite is rejected.
    atlas->m_White = atlas->FindSprite("white");
    if (!atlas->m_White) {
        if (error) *error = "'" + file.string() + "' has no \"white\" sprite";
        return nullptr;
    }
    return atlas;
}

// Alpha is left alone, so the filled pixels stay invisible. One visible pixel in the middle of a 9
// x 9 image gains rings of 8, 16, 24 and 32 pixels in four passes, which covers it. An image with
// no visible pixel is unchanged.
void BleedColors(Image& image, int passes) {
    // Ring by ring outwards from the visible pixels: each pass gives the transparent pixels touching
    // the filled ones the mean colour of those neighbours. The work follows the shapes' edges.
    const int w = image.Width, h = image.Height;
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < filled.size(); ++i) filled[i] = image.Pixels[i * 4 + 3] > 0;
    auto forNeighbours = [&](std::size_t i, auto visit) {
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
            for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                if (nx != x || ny != y) visit(static_cast<std::size_t>(ny) * w + nx);
    };
    std::vector<std::size_t> ring;
    // Marks pixels already in a ring, so one that touches several filled pixels is listed once.
    std::vector<std::uint8_t> queued(filled.size());
    auto queueAround = [&](std::size_t i) {
        forNeighbours(i, [&](std::size_t n) {
            if (!filled[n] && !queued[n]) queued[n] = 1, ring.push_back(n);
        });
    };
    for (std::size_t i = 0; i < filled.size(); ++i)
        if (filled[i]) queueAround(i);
    // The whole ring's colours are worked out before any is stored, so a pixel never averages
    // neighbours from its own ring and the scan order has no effect.
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (int pass = 0; pass < passes && !ring.empty(); ++pass) {
        colours.clear();
        for (std::size_t i : ring) {
            int sum[3] = {0, 0, 0}, count = 0;
            forNeighbours(i, [&](std::size_t n) {
                if (!filled[n]) return;
                for (int k = 0; k < 3; ++k) sum[k] += image.Pixels[n * 4 + static_cast<std::size_t>(k)];
                ++count;
            });
            // count is at least 1, because a pixel enters the ring only next to a filled one.
            colours.push_back({static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                               static_cast<std::uint8_t>(sum[2] / count)});
        }
        const std::vector<std::size_t> done = std::move(ring);
        // A moved-from vector has unspecified contents, so it is emptied before the next ring is
        // collected.
        ring.clear();
        for (std::size_t r = 0; r < done.size(); ++r) {
            for (std::size_t k = 0; k < 3; ++k) image.Pixels[done[r] * 4 + k] = colours[r][k];
            filled[done[r]] = 1;
        }
        // Runs after the whole ring is marked filled, so only pixels further out are queued.
        for (std::size_t i : done) queueAround(i);
    }
}

}  // namespace engine
