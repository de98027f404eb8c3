#pragma once
// UIImage: a sprite of the atlas (or a plain colour) drawn in its rectangle.
//
// - Simple: the sprite stretched over the rectangle (or fitted, keeping its aspect, about the pivot).
// - Sliced: nine-slice; the sprite's borders keep their size (sprite pixels are canvas units,
//   divided by PixelsPerUnitMultiplier) and shrink together when the rectangle is smaller.
// - Filled: radial fill over 360 degrees from FillOrigin, clockwise or not; FillAmount 0..1.
// An empty sprite name draws the plain colour; an unknown one is reported once and drawn plain.
// A simple image can scroll its sprite (SetUVPan): the sprite repeats UVScale times across the
// rectangle and is shifted by UVOffset sprite widths and heights, wrapping round inside the sprite.
#include "platform/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillOrigin { Bottom, Right, Top, Left };

template <>
inline const std::vector<std::pair<ImageType, std::string_view>> EnumNames<ImageType>{
    {ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}};
template <>
inline const std::vector<std::pair<FillOrigin, std::string_view>> EnumNames<FillOrigin>{
    {FillOrigin::Bottom, "Bottom"}, {FillOrigin::Right, "Right"}, {FillOrigin::Top, "Top"}, {FillOrigin::Left, "Left"}};

class UIImage : public Graphic {
    DEFLECT_COMPONENT(UIImage)

    std::string SpriteName;
    ImageType Type = ImageType::Simple;
    FillOrigin Origin = FillOrigin::Bottom;
    bool FillClockwise = true;
    bool PreserveAspect = false;
    float PixelsPerUnitMultiplier = 1;

    float FillAmount() const { return m_FillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);

    const Vector2& UVOffset() const { return m_UVOffset; }
    const Vector2& UVScale() const { return m_UVScale; }
    /// Scrolling of a Simple image's sprite; offset (0, 0) with scale (1, 1) draws it plainly.
    void SetUVPan(const Vector2& offset, const Vector2& scale) {
        m_UVOffset = offset;
        m_UVScale = scale;
    }

    void Populate(UIGeometry& out, UIAtlas& atlas) override;
    void Describe(Fields& f) override;

private:
    void simple(UIGeometry& out, const Sprite& sprite, const Rect& rect);
    void sliced(UIGeometry& out, const Sprite& sprite, const Rect& rect);
    void filled(UIGeometry& out, const Sprite& sprite, const Rect& rect);
    float m_FillAmount = 1;
    Vector2 m_UVOffset{0, 0};
    Vector2 m_UVScale{1, 1};
};

}  // namespace engine
