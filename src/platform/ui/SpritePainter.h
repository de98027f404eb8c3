#pragma once
// SpritePainter: draws antialiased shapes into a square sprite from signed distance functions.
//
// Shapes are functions giving the signed distance (negative inside) from a point in sprite units:
// the sprite spans [0,1] x [0,1] with y up. Coverage of a pixel is the part of it inside the shape,
// from the distance in pixels, so edges are smooth at any size.
#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Image.h"

namespace engine {

using Shape = std::function<float(Vector2)>;

namespace Sdf {
Shape Circle(Vector2 center, float radius);
/// An ellipse (distance approximate away from the edge).
Shape Ellipse(Vector2 center, Vector2 radii);
/// A box with rounded corners; `halfSize` includes the rounding.
Shape Box(Vector2 center, Vector2 halfSize, float cornerRadius = 0);
/// A capsule around the segment a-b.
Shape Segment(Vector2 a, Vector2 b, float radius);
/// A polyline of capsules.
Shape Stroke(const std::vector<Vector2>& points, float radius);
/// Any simple polygon.
Shape Polygon(std::vector<Vector2> points);
/// A star with `points` tips, the first pointing up.
Shape Star(Vector2 center, float outerRadius, float innerRadius, int points = 5);
/// A band of the circle of `radius`, `thickness` wide, from `fromDegrees` counter-clockwise to
/// `toDegrees` (0 = +x), with round ends.
Shape Arc(Vector2 center, float radius, float thickness, float fromDegrees, float toDegrees);
Shape Union(std::vector<Shape> shapes);
Shape Subtract(Shape from, Shape cut);
Shape Intersect(Shape a, Shape b);
/// The shape grown outwards by `amount` (negative shrinks), rounding its corners.
Shape Grow(Shape shape, float amount);
/// The shape turned by `degrees` counter-clockwise about `pivot`.
Shape Rotate(Shape shape, Vector2 pivot, float degrees);
}  // namespace Sdf

class SpritePainter {
public:
    explicit SpritePainter(int size);
    int Size() const { return m_Size; }
    /// Composites the shape over what is drawn, in one colour or a colour per point.
    void Fill(const Shape& shape, const Color& color);
    void Fill(const Shape& shape, const std::function<Color(Vector2)>& paint);
    /// RGBA8, straight alpha, row 0 at the top.
    Image Finish() const;

private:
    int m_Size;
    std::vector<Vector4> m_Premultiplied;
};

}  // namespace engine
