#include "platform/ui/Graphic.h"

#include "platform/assets/FieldCodecs.h"

namespace engine {

Vector2 AnchorFraction(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UIGeometry::UIGeometry(UIDrawList& list, const UITexture& texture, const Matrix4& localToScreen, const Rect& rect,
                       const Color& tint)
    : m_List(list),
      m_Texture(texture),
      m_LocalToScreen(localToScreen),
      m_Rect(rect),
      m_Tint(tint),
      m_PixelsPerUnit(std::max(glm::length(Vector3(localToScreen[0])), glm::length(Vector3(localToScreen[1])))) {}

Vector2 UIGeometry::toScreen(const Vector2& local) const { return Vector2(m_LocalToScreen * Vector4(local, 0, 1)); }

void UIGeometry::Quad(const Vector2 (&corners)[4], const Vector2 (&atlasPixels)[4], const Color& color,
                      const UVPan& pan) {
    const Vector2 screen[4] = {toScreen(corners[0]), toScreen(corners[1]), toScreen(corners[2]), toScreen(corners[3])};
    m_List.AddQuad(&m_Texture, screen, atlasPixels, color * m_Tint, pan);
}

void UIGeometry::Fan(const std::vector<Vector2>& points, const std::vector<Vector2>& atlasPixels, const Color& color) {
    if (points.size() < 3) return;
    const auto base = static_cast<std::uint32_t>(m_List.Vertices.size());
    const Color tinted = color * m_Tint;
    for (std::size_t i = 0; i < points.size(); ++i) m_List.Vertices.push_back({toScreen(points[i]), atlasPixels[i], tinted});
    if (m_List.Commands.empty() || m_List.Commands.back().Texture != &m_Texture || m_List.Commands.back().Pan.Active())
        m_List.Commands.push_back({&m_Texture, {}, static_cast<std::uint32_t>(m_List.Indices.size()), 0});
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i)
        for (std::uint32_t k : {0u, i, i + 1}) m_List.Indices.push_back(base + k);
    m_List.Commands.back().IndexCount += static_cast<std::uint32_t>((points.size() - 2) * 3);
}

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

void Graphic::Describe(Fields& f) { f("Color", m_Color)("RaycastTarget", RaycastTarget); }

}  // namespace engine
