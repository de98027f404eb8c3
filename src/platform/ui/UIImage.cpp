#include "platform/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/ui/UIAtlas.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(UIImage);

namespace {

/// The rectangle shrunk to the sprite's aspect, the spare room split as the pivot says.
Rect fitAspect(const Rect& rect, const Vector2& spriteSize) {
    if (rect.Size.x <= 0 || rect.Size.y <= 0 || spriteSize.x <= 0 || spriteSize.y <= 0) return rect;
    const Vector2 pivot = -rect.Min / rect.Size;
    const float spriteRatio = spriteSize.x / spriteSize.y;
    Rect out = rect;
    if (spriteRatio > rect.Size.x / rect.Size.y)
        out.Size.y = rect.Size.x / spriteRatio;
    else
        out.Size.x = rect.Size.y * spriteRatio;
    out.Min += (rect.Size - out.Size) * pivot;
    return out;
}

/// Atlas pixel of a point given as a fraction of the region (x from the left, y from the bottom).
Vector2 atlasPoint(const AtlasRegion& r, Vector2 fraction) {
    return {static_cast<float>(r.X) + fraction.x * static_cast<float>(r.Width),
            static_cast<float>(r.Y) + (1 - fraction.y) * static_cast<float>(r.Height)};
}

/// Where the ray from the centre of the square [-1,1]^2 at `degrees` leaves it.
Vector2 squareEdge(float degrees) {
    const Vector2 d{std::cos(degrees * Math::k_Deg2Rad), std::sin(degrees * Math::k_Deg2Rad)};
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void UIImage::SetFillAmount(float amount) { m_FillAmount = std::clamp(amount, 0.0f, 1.0f); }

void UIImage::Populate(UIGeometry& out, UIAtlas& atlas) {
    const Sprite* sprite = SpriteName.empty() ? &atlas.White() : atlas.ResolveSprite(SpriteName);
    if (!sprite) sprite = &atlas.White();
    Rect rect = out.GetRect();
    if (PreserveAspect && Type != ImageType::Sliced) rect = fitAspect(rect, sprite->Size);
    switch (Type) {
        case ImageType::Simple: simple(out, *sprite, rect); break;
        case ImageType::Sliced: sliced(out, *sprite, rect); break;
        case ImageType::Filled: filled(out, *sprite, rect); break;
    }
}

void UIImage::simple(UIGeometry& out, const Sprite& sprite, const Rect& rect) {
    const float drawn = std::max(rect.Size.x / sprite.Size.x, rect.Size.y / sprite.Size.y) * out.PixelsPerUnit();
    const AtlasRegion& r = sprite.LevelFor(drawn);
    const Vector2 min = rect.Min, max = rect.Max();
    const Vector2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    if (m_UVOffset == Vector2{0, 0} && m_UVScale == Vector2{1, 1}) {
        out.Quad(corners, {atlasPoint(r, {0, 0}), atlasPoint(r, {1, 0}), atlasPoint(r, {1, 1}), atlasPoint(r, {0, 1})},
                 m_Color);
        return;
    }
    // Half a texel in from the edges, so wrapping never samples the neighbours in the atlas.
    const Vector2 corner{static_cast<float>(r.X) + 0.5f, static_cast<float>(r.Y) + 0.5f};
    const Vector2 size{std::max(static_cast<float>(r.Width) - 1, 1.0f), std::max(static_cast<float>(r.Height) - 1, 1.0f)};
    const UVPan pan{{corner.x, corner.y, size.x, size.y}, m_UVScale, m_UVOffset};
    const Vector2 top = corner, bottom = corner + Vector2{0, size.y};
    out.Quad(corners, {bottom, bottom + Vector2{size.x, 0}, top + Vector2{size.x, 0}, top}, m_Color, pan);
}

void UIImage::sliced(UIGeometry& out, const Sprite& sprite, const Rect& rect) {
    const float multiplier = PixelsPerUnitMultiplier > 0 ? PixelsPerUnitMultiplier : 1;
    // Borders in local units, shrunk together where the rectangle cannot hold both.
    Vector4 border = sprite.Border / multiplier;  // left, bottom, right, top
    for (int axis = 0; axis < 2; ++axis) {
        const float both = border[axis] + border[axis + 2];
        if (both > rect.Size[axis] && both > 0) {
            const float k = rect.Size[axis] / both;
            border[axis] *= k;
            border[axis + 2] *= k;
        }
    }
    const AtlasRegion& r = sprite.LevelFor(out.PixelsPerUnit() / multiplier);
    const Vector4 f = sprite.Border / Vector4(sprite.Size, sprite.Size);  // border fractions of the sprite
    const float xs[4] = {rect.Min.x, rect.Min.x + border.x, rect.Max().x - border.z, rect.Max().x};
    const float ys[4] = {rect.Min.y, rect.Min.y + border.y, rect.Max().y - border.w, rect.Max().y};
    const float us[4] = {0, f.x, 1 - f.z, 1};
    const float vs[4] = {0, f.y, 1 - f.w, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            out.Quad({{xs[col], ys[row]}, {xs[col + 1], ys[row]}, {xs[col + 1], ys[row + 1]}, {xs[col], ys[row + 1]}},
                     {atlasPoint(r, {us[col], vs[row]}), atlasPoint(r, {us[col + 1], vs[row]}),
                      atlasPoint(r, {us[col + 1], vs[row + 1]}), atlasPoint(r, {us[col], vs[row + 1]})},
                     m_Color);
        }
}

// The fill sweeps a ray about the centre, measured in the rectangle stretched to a square, so an
// eighth of the fill always reaches a corner whatever the aspect.
void UIImage::filled(UIGeometry& out, const Sprite& sprite, const Rect& rect) {
    if (m_FillAmount <= 0) return;
    if (m_FillAmount >= 1) return simple(out, sprite, rect);
    constexpr float k_OriginAngles[] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
    const float start = k_OriginAngles[static_cast<int>(Origin)];
    const float direction = FillClockwise ? -1.0f : 1.0f;
    const float sweep = m_FillAmount * 360;
    std::vector<float> angles{0};  // along the sweep, from the start
    std::vector<float> corners;
    for (int k = 0; k < 4; ++k) {
        const float along = std::fmod(((45.0f + 90.0f * static_cast<float>(k)) - start) * direction + 720.0f, 360.0f);
        if (along > 0 && along < sweep) corners.push_back(along);
    }
    std::sort(corners.begin(), corners.end());
    angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(sweep);

    const float drawn = std::max(rect.Size.x / sprite.Size.x, rect.Size.y / sprite.Size.y) * out.PixelsPerUnit();
    const AtlasRegion& r = sprite.LevelFor(drawn);
    std::vector<Vector2> points{rect.Center()}, uvs{atlasPoint(r, {0.5f, 0.5f})};
    for (float along : angles) {
        const Vector2 q = squareEdge(start + direction * along);  // in [-1,1]^2
        const Vector2 fraction = (q + Vector2(1)) * 0.5f;
        points.push_back(rect.Min + fraction * rect.Size);
        uvs.push_back(atlasPoint(r, fraction));
    }
    out.Fan(points, uvs, m_Color);
}

void UIImage::Describe(Fields& f) {
    Graphic::Describe(f);
    f("Sprite", SpriteName)("Type", Type)("FillAmount", m_FillAmount)("FillOrigin", Origin)("FillClockwise", FillClockwise)(
        "PreserveAspect", PreserveAspect)("PixelsPerUnitMultiplier", PixelsPerUnitMultiplier);
    m_FillAmount = std::clamp(m_FillAmount, 0.0f, 1.0f);
}

}  // namespace engine
