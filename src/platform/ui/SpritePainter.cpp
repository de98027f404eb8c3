/*
 * Builds shapes as closures over copies of their arguments, so a shape can be nested in others and
 * kept after its inputs are gone. Nothing is computed until the painter evaluates the outermost
 * shape at a pixel centre, which calls down through the nested ones. Each fill turns the distance
 * into coverage and blends into one premultiplied float buffer, so later fills lie over earlier
 * ones. Finishing converts that buffer to bytes and leaves it as it was.
 */
#include "platform/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace Sdf {

Shape Circle(Vector2 center, float radius) {
    return [=](Vector2 p) { return glm::length(p - center) - radius; };
}

Shape Ellipse(Vector2 center, Vector2 radii) {
    return [=](Vector2 p) {
        const Vector2 q = (p - center) / radii;
        const float k = glm::length(q);
        // First-order distance: the implicit value divided by its gradient's length.
        const Vector2 gradient = q / (radii * std::max(k, 1e-6f));
        // On an axis this is exact: with radii (0.4, 0.2) and p 0.5 to the right, k is 1.25, the
        // gradient 2.5 and the result 0.1. At the centre the gradient is zero, and the floor of
        // 1e-6 gives a large negative distance instead of a division by zero.
        return (k - 1) / std::max(glm::length(gradient), 1e-6f);
    };
}

Shape Box(Vector2 center, Vector2 halfSize, float cornerRadius) {
    return [=](Vector2 p) {
        const Vector2 q = glm::abs(p - center) - halfSize + Vector2(cornerRadius);
        return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
    };
}

namespace {
float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    // Projects p onto the line and clamps to the ends, which gives capsules their round caps. The
    // ends must differ, since their squared distance is the divisor.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}
}  // namespace

Shape Segment(Vector2 a, Vector2 b, float radius) {
    return [=](Vector2 p) { return segmentDistance(p, a, b) - radius; };
}

Shape Stroke(const std::vector<Vector2>& points, float radius) {
    return [=](Vector2 p) {
        // With fewer than two points the distance stays huge and nothing is drawn.
        float d = 1e9f;
        for (std::size_t i = 1; i < points.size(); ++i) d = std::min(d, segmentDistance(p, points[i - 1], points[i]));
        return d - radius;
    };
}

Shape Polygon(std::vector<Vector2> v) {
    return [v = std::move(v)](Vector2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float sign = 1;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const Vector2 e = v[j] - v[i], w = p - v[i];
            const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            // Each edge that a horizontal ray from p crosses flips the sign, whichever way the
            // edge runs, so the winding order doesn't matter. Pairing >= with < keeps a vertex
            // level with p from being counted twice.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

Shape Star(Vector2 center, float outerRadius, float innerRadius, int points) {
    std::vector<Vector2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate every 180/points degrees: with 5 points at 90, 126, 162 and
        // so on.
        const float angle = (90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * Math::k_Deg2Rad;
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        v.push_back(center + r * Vector2{std::cos(angle), std::sin(angle)});
    }
    return Polygon(std::move(v));
}

Shape Arc(Vector2 center, float radius, float thickness, float fromDegrees, float toDegrees) {
    const float sweep = toDegrees - fromDegrees;
    const auto at = [&](float deg) { return center + radius * Vector2{std::cos(deg * Math::k_Deg2Rad), std::sin(deg * Math::k_Deg2Rad)}; };
    const Vector2 start = at(fromDegrees), end = at(toDegrees);
    return [=](Vector2 p) {
        const Vector2 q = p - center;
        float t = std::atan2(q.y, q.x) * Math::k_Rad2Deg - fromDegrees;
        // fmod keeps the sign, so adding 360 and reducing again brings t into [0, 360). For an arc
        // from 300 to 420, a point at 30 degrees gives -270, then 90, which lies within the sweep
        // of 120.
        t = std::fmod(std::fmod(t, 360.0f) + 360.0f, 360.0f);
        const float d = t <= sweep ? std::abs(glm::length(q) - radius)
                                   : std::min(glm::length(p - start), glm::length(p - end));
        return d - thickness * 0.5f;
    };
}

Shape Union(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Vector2 p) {
        float d = 1e9f;
        for (const Shape& s : shapes) d = std::min(d, s(p));
        return d;
    };
}

Shape Subtract(Shape from, Shape cut) {
    // Negating a distance swaps inside and outside, so this intersects the first shape with
    // everything outside the cut.
    return [=](Vector2 p) { return std::max(from(p), -cut(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}

Shape Grow(Shape shape, float amount) {
    return [=](Vector2 p) { return shape(p) - amount; };
}

Shape Rotate(Shape shape, Vector2 pivot, float degrees) {
    // The sampled point is turned backwards, which makes the shape appear turned forwards.
    const float c = std::cos(-degrees * Math::k_Deg2Rad), s = std::sin(-degrees * Math::k_Deg2Rad);
    return [=](Vector2 p) {
        const Vector2 q = p - pivot;
        return shape(pivot + Vector2{c * q.x - s * q.y, s * q.x + c * q.y});
    };
}

}  // namespace Sdf

SpritePainter::SpritePainter(int size)
    : m_Size(size), m_Premultiplied(static_cast<std::size_t>(size) * size, Vector4(0)) {}

void SpritePainter::Fill(const Shape& shape, const Color& color) {
    Fill(shape, [&](Vector2) { return color; });
}

void SpritePainter::Fill(const Shape& shape, const std::function<Color(Vector2)>& paint) {
    const float size = static_cast<float>(m_Size);
    for (int y = 0; y < m_Size; ++y)
        for (int x = 0; x < m_Size; ++x) {
            // Samples the pixel's centre and flips y: at size 4, row 0 has y = 0.875.
            const Vector2 p{(static_cast<float>(x) + 0.5f) / size, 1.0f - (static_cast<float>(y) + 0.5f) / size};
            // An edge through the centre gives 0.5. At size 100, a distance of 0.002 is 0.2 pixels
            // outside and gives 0.3.
            const float coverage = std::clamp(0.5f - shape(p) * size, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            const Color c = paint(p);
            const float a = c.a * coverage;
            Vector4& dst = m_Premultiplied[static_cast<std::size_t>(y) * m_Size + x];
            dst = Vector4{c.r * a, c.g * a, c.b * a, a} + dst * (1.0f - a);
        }
}

Image SpritePainter::Finish() const {
    Image out;
    out.Width = out.Height = m_Size;
    out.Pixels.resize(m_Premultiplied.size() * 4);
    for (std::size_t i = 0; i < m_Premultiplied.size(); ++i) {
        const Vector4 p = m_Premultiplied[i];
        const float a = std::clamp(p.w, 0.0f, 1.0f);
        // Undoes the premultiplication; untouched pixels become transparent white, which also
        // avoids dividing by zero.
        const Vector3 rgb = a > 0 ? Vector3(p) / a : Vector3(1);
        for (int k = 0; k < 3; ++k)
            out.Pixels[i * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255));
        out.Pixels[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
    return out;
}

}  // namespace engine
