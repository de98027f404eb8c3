#pragma once
// Graphic: the base of everything the canvas draws (images, text labels), and UIGeometry, through
// which a graphic hands its triangles to the draw list.
//
// A graphic draws inside its object's RectTransform. What reaches the screen is its colour times
// the tint of a button that targets it, with the alpha of the canvas groups above multiplied in.
// Raycast targets catch pointer presses (at any alpha, even 0) for the nearest handler above them.
#include <string>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/render/UIDrawList.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class UIAtlas;
struct Sprite;

/// Where content sits in a rectangle (text alignment, a layout group's children).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
inline const std::vector<std::pair<TextAnchor, std::string_view>> EnumNames<TextAnchor>{
    {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
    {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
    {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
    {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
    {TextAnchor::LowerRight, "LowerRight"},
};

/// The anchor as fractions of the rectangle: x from the left, y from the bottom.
Vector2 AnchorFraction(TextAnchor anchor);

Color operator*(const Color& a, const Color& b);

/// One graphic's share of the draw list: local rectangle units in, screen pixels out.
class UIGeometry {
public:
    UIGeometry(UIDrawList& list, const UITexture& texture, const Matrix4& localToScreen, const Rect& rect,
               const Color& tint);
    /// The graphic's rectangle in its local units.
    const Rect& GetRect() const { return m_Rect; }
    /// Screen pixels per local unit (the larger of the two axes).
    float PixelsPerUnit() const { return m_PixelsPerUnit; }
    /// A quad from local corners (bottom-left, bottom-right, top-right, top-left) and their atlas
    /// pixel coordinates; `pan` (its region in atlas pixels) scrolls the texture inside the quad.
    void Quad(const Vector2 (&corners)[4], const Vector2 (&atlasPixels)[4], const Color& color, const UVPan& pan = {});
    /// Triangles (points[0], points[i], points[i + 1]) around the first point.
    void Fan(const std::vector<Vector2>& points, const std::vector<Vector2>& atlasPixels, const Color& color);

private:
    Vector2 toScreen(const Vector2& local) const;
    UIDrawList& m_List;
    const UITexture& m_Texture;
    Matrix4 m_LocalToScreen;
    Rect m_Rect;
    Color m_Tint;
    float m_PixelsPerUnit;
};

class Graphic : public Component {
public:
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    float Alpha() const { return m_Color.a; }
    void SetAlpha(float alpha) { m_Color.a = alpha; }
    /// Whether pointer presses hit it.
    bool RaycastTarget = true;

    /// Its object's RectTransform, or nullptr when the object is not a UI object.
    RectTransform* GetRectTransform() const;
    /// Adds its triangles; glyphs and sprites come from `atlas`.
    virtual void Populate(UIGeometry& out, UIAtlas& atlas) = 0;
    /// A texture of its own to draw with instead of the atlas (a video frame), its pixels then taking
    /// the place of atlas pixels in Populate; nullptr draws from the atlas.
    virtual const UITexture* OwnTexture() const { return nullptr; }
    void Describe(Fields& f) override;

protected:
    Color m_Color{1, 1, 1, 1};
};

}  // namespace engine
