#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_TRANSFORM(RectTransform);

RectTransform* RectTransform::ParentRect() const { return dynamic_cast<RectTransform*>(Parent()); }

Rect RectTransform::parentRect() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->GetRect() : Rect{};
}

Vector2 RectTransform::anchorReference(const Rect& parent) const {
    return parent.Min + (m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot) * parent.Size;
}

Rect RectTransform::rectIn(const Rect& parent) const {
    const Vector2 size = (m_AnchorMax - m_AnchorMin) * parent.Size + m_SizeDelta;
    return {-m_Pivot * size, size};
}

Rect RectTransform::GetRect() const { return rectIn(parentRect()); }

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 local = LocalPosition();
    if (local != m_WrittenLocal) {
        m_AnchoredPosition = Vector2(local) - anchorReference(parentRect());
        m_WrittenLocal = local;
    }
    return m_AnchoredPosition;
}

Vector3 RectTransform::AnchoredPosition3D() const { return {AnchoredPosition(), LocalPosition().z}; }

Rect RectTransform::SyncWithParent(const Rect& parent) {
    const Vector3 local = LocalPosition();
    const Vector2 reference = anchorReference(parent);
    if (local != m_WrittenLocal) m_AnchoredPosition = Vector2(local) - reference;
    const Vector3 wanted{reference + m_AnchoredPosition, local.z};
    if (wanted != local) SetLocalPosition(wanted);
    m_WrittenLocal = wanted;
    return rectIn(parent);
}

void RectTransform::syncTree(const Rect& parent) {
    const Rect own = SyncWithParent(parent);
    for (Transform* child : Children())
        if (auto* rect = dynamic_cast<RectTransform*>(child)) rect->syncTree(own);
}

// Every change first takes over positions set through the Transform beneath this rectangle (they
// are relative to the rectangles as they were), then rewrites the subtree's local positions.
template <class Change>
void RectTransform::change(Change apply) {
    const Rect parent = parentRect();
    syncTree(parent);
    apply();
    syncTree(parent);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    if (IsFiniteInput("SetAnchorMin", v) && v != m_AnchorMin) change([&] { m_AnchorMin = v; });
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    if (IsFiniteInput("SetAnchorMax", v) && v != m_AnchorMax) change([&] { m_AnchorMax = v; });
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    if (!IsFiniteInput("SetAnchors", min) || !IsFiniteInput("SetAnchors", max)) return;
    if (min != m_AnchorMin || max != m_AnchorMax) change([&] {
            m_AnchorMin = min;
            m_AnchorMax = max;
        });
}
void RectTransform::SetPivot(const Vector2& v) {
    if (IsFiniteInput("SetPivot", v) && v != m_Pivot) change([&] { m_Pivot = v; });
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    if (IsFiniteInput("SetSizeDelta", v) && v != m_SizeDelta) change([&] { m_SizeDelta = v; });
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (IsFiniteInput("SetAnchoredPosition", v) && v != AnchoredPosition()) change([&] { m_AnchoredPosition = v; });
}
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    if (!IsFiniteInput("SetAnchoredPosition3D", v)) return;
    change([&] { m_AnchoredPosition = Vector2(v); });
    if (LocalPosition().z != v.z) {
        SetLocalPosition({Vector2(LocalPosition()), v.z});
        m_WrittenLocal = LocalPosition();
    }
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (!IsFiniteInput("SetSizeWithCurrentAnchors", glm::vec1(size))) return;
    const Rect parent = parentRect();
    Vector2 delta = m_SizeDelta;
    delta[axis] = size - (m_AnchorMax[axis] - m_AnchorMin[axis]) * parent.Size[axis];
    SetSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    // Bring the chain of rectangles above in step first, so the answer holds between layouts.
    std::vector<RectTransform*> chain;
    for (RectTransform* r = const_cast<RectTransform*>(this); r; r = r->ParentRect()) chain.push_back(r);
    Rect parent{};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) parent = (*it)->SyncWithParent(parent);
    const Rect r = parent;
    const Matrix4 m = LocalToWorldMatrix();
    const Vector2 min = r.Min, max = r.Max();
    const Vector2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    std::array<Vector3, 4> out;
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = Vector3(m * Vector4(corners[i], 0, 1));
    return out;
}

void RectTransform::Describe(Fields& f) {
    const bool reading = f.GetMode() == Fields::Mode::Read;
    if (reading) AnchoredPosition();  // take over a position given through the Transform first
    f("AnchorMin", m_AnchorMin)("AnchorMax", m_AnchorMax)("Pivot", m_Pivot)("AnchoredPosition", m_AnchoredPosition)(
        "SizeDelta", m_SizeDelta);
    if (reading) m_WrittenLocal = LocalPosition();  // the fields are the truth from now on
}

bool ScreenPointToLocalPoint(const Matrix4& localToScreen, const Vector2& screenPoint, Vector2& localPoint) {
    // A screen-space canvas looks along +z: intersect that ray with the rectangle's plane.
    const Vector3 origin(localToScreen[3]);
    const Vector3 normal = glm::cross(Vector3(localToScreen[0]), Vector3(localToScreen[1]));
    const float length = glm::length(normal);
    if (length == 0 || std::abs(normal.z) < 1e-6f * length) return false;  // seen edge-on
    const Vector3 start{screenPoint, 0};
    const float t = glm::dot(origin - start, normal) / normal.z;
    const Vector3 hit = start + Vector3{0, 0, t};
    localPoint = Vector2(glm::inverse(localToScreen) * Vector4(hit, 1));
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, Vector2& localPoint) {
    rect.WorldCorners();  // brings the local positions above in step
    return ScreenPointToLocalPoint(rect.LocalToWorldMatrix(), screenPoint, localPoint);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.GetRect().Contains(local);
}

}  // namespace engine
