#pragma once
// RectTransform: the transform of a UI object, a rectangle placed inside its parent's rectangle.
//
// Layout rules (lengths in the parent's units; a root canvas's units are reference pixels):
// - Anchors are fractions of the parent's rectangle, (0,0) its bottom-left and (1,1) its top-right.
// - Size = (anchorMax - anchorMin) * parent size + sizeDelta: equal anchors give a fixed size of
//   sizeDelta; along an axis where they differ the rectangle stretches with the parent.
// - The pivot, a fraction of the own rectangle, sits at anchoredPosition from the anchor reference
//   point lerp(anchorMin, anchorMax, pivot) of the parent's rectangle.
// - Rotation and scale (the Transform's) turn and scale the rectangle about its pivot.
// - The Transform's local position is the pivot relative to the parent's pivot. The rectangle
//   keeps it in step: setters here rewrite it, and a local or world position set through the
//   Transform (a reparent that keeps the world pose, a position tween) is taken over as the new
//   anchored position the next time the rectangle is read or laid out.
// - A rectangle whose parent is not a RectTransform has a parent rectangle of size zero; root
//   canvases are sized to the screen by the canvas system.
// Under a screen-space canvas, world space is screen pixels (origin bottom-left, y up).
#include <array>

#include "platform/scene/Transform.h"

namespace engine {

/// An axis-aligned rectangle: its bottom-left corner and its size.
struct Rect {
    Vector2 Min{0, 0};
    Vector2 Size{0, 0};
    Vector2 Max() const { return Min + Size; }
    Vector2 Center() const { return Min + Size * 0.5f; }
    bool Contains(const Vector2& p) const { return p.x >= Min.x && p.y >= Min.y && p.x <= Min.x + Size.x && p.y <= Min.y + Size.y; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Transform {
    DEFLECT_COMPONENT(RectTransform)

    Vector2 AnchorMin() const { return m_AnchorMin; }
    Vector2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    Vector2 Pivot() const { return m_Pivot; }
    void SetPivot(const Vector2& v);
    Vector2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(const Vector2& v);
    /// The pivot's offset from the anchor reference point, in the parent's units.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    /// The anchored position with the local z.
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);

    /// The rectangle in its own local space, relative to the pivot: Min = -pivot * size.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size; }
    /// Changes sizeDelta so that the size along x (0) or y (1) becomes `size`, anchors kept.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The corners in world space (screen pixels under a screen-space canvas): bottom-left,
    /// bottom-right, top-right, top-left.
    std::array<Vector3, 4> WorldCorners() const;
    /// The parent as a rectangle, or nullptr.
    RectTransform* ParentRect() const;

    void Describe(Fields& f) override;

    // Used by the canvas system's layout pass: the parent's rectangle is given, the local
    // position is brought in step with the anchored values, and the own rectangle is returned.
    Rect SyncWithParent(const Rect& parentRect);

private:
    Rect parentRect() const;
    Vector2 anchorReference(const Rect& parentRect) const;
    Rect rectIn(const Rect& parentRect) const;
    /// Takes over a local position set through the Transform, then rewrites the local position.
    void syncTree(const Rect& parentRect);
    template <class Change>
    void change(Change apply);

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100, 100};
    mutable Vector2 m_AnchoredPosition{0, 0};
    mutable Vector3 m_WrittenLocal{0, 0, 0};  // the local position as this rectangle last wrote it
};

/// Converts a screen point to a point in `rect`'s local space (relative to its pivot), along the
/// view direction of a screen-space canvas. False when the rectangle is seen edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, Vector2& localPoint);
/// Whether the screen point falls inside the rectangle (edges included).
bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint);
/// The same conversion for a rectangle placed by `localToScreen`.
bool ScreenPointToLocalPoint(const Matrix4& localToScreen, const Vector2& screenPoint, Vector2& localPoint);

}  // namespace engine
