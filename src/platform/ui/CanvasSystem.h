#pragma once
// CanvasSystem: lays out the scene's canvases, builds the UI draw list and runs the pointer flow.
//
// Frame use: SetScreenSize when the screen changes, then BuildDrawList() for the renderer (it lays
// out first). It needs no renderer: tests and benchmarks call it directly.
//
// Layout: every enabled root canvas of the scene is sized to the screen, then each active
// RectTransform beneath it is placed in its parent's rectangle (layout groups first arrange their
// children). Draw order: root canvases by sort order, and within one canvas hierarchy order (a
// parent before its children, earlier siblings first); later items are drawn on top.
//
// Pointer flow (positions in screen pixels, origin bottom-left, y up):
// - PointerDown: the topmost raycast target under the pointer (active, enabled, RaycastTarget set,
//   no canvas group above blocking raycasts) is hit. The down event goes to the nearest object at
//   or above it with an enabled IPointerDownHandler (every such handler on that object); failing
//   that, the nearest IPointerClickHandler takes the press. Returns false when no UI element is
//   under the pointer: the app then hands the press to the scene's colliders.
// - PointerMove: while pressed, the pressed object hears IPointerEnterExitHandler when the pointer
//   leaves it and comes back.
// - PointerUp: the up event goes to the object that took the press; then, if the pointer is over
//   that same object (the nearest click handler above what it hits), the click event follows.
//   Returns whether this pointer's press was taken by the UI.
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/render/UIDrawList.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIEvents.h"

namespace engine {

class CanvasSystem {
public:
    explicit CanvasSystem(Scene& scene, UIAtlas& atlas = UIAtlas::Default());

    /// Screen pixels; 1080 x 1920 until set.
    void SetScreenSize(const Vector2& pixels) { m_Screen = pixels; }
    Vector2 ScreenSize() const { return m_Screen; }
    UIAtlas& Atlas() { return m_Atlas; }

    /// Sizes the root canvases and lays out everything beneath them.
    void Layout();
    /// Lays out, then fills the draw list of this frame (valid until the next call).
    const UIDrawList& BuildDrawList();
    const UIDrawList& DrawList() const { return m_DrawList; }

    /// Raycast targets under the point, front to back (lays out first).
    std::vector<Graphic*> RaycastAll(const Vector2& screenPoint);
    bool IsPointerOverUI(const Vector2& screenPoint) { return !RaycastAll(screenPoint).empty(); }

    bool PointerDown(int pointerId, const Vector2& screenPoint);
    void PointerMove(int pointerId, const Vector2& screenPoint);
    bool PointerUp(int pointerId, const Vector2& screenPoint);
    /// Whether the UI holds a press of this pointer.
    bool IsPressing(int pointerId) const { return m_Presses.contains(pointerId); }

private:
    struct Item {
        Graphic* Target;
        Matrix4 LocalToScreen;
        Rect Bounds;
        GroupState Group;
    };
    struct Press {
        Ref<GameObject> Pressed;
        Vector2 PressPosition;
        bool Inside = true;
    };
    std::vector<Canvas*> rootCanvases() const;
    void placeRoot(Canvas& canvas, RectTransform& root);
    void visit(RectTransform& node, const Rect& parentRect, const Matrix4& parentToScreen, GroupState group, bool isRoot);
    GameObject* objectUnder(const Vector2& screenPoint);

    Scene& m_Scene;
    UIAtlas& m_Atlas;
    Vector2 m_Screen{1080, 1920};
    std::vector<Item> m_Items;
    std::unordered_map<const Graphic*, Color> m_ButtonTints;
    UIDrawList m_DrawList;
    std::map<int, Press> m_Presses;
    std::set<std::uint64_t> m_Reported;  // canvases already reported as misplaced
};

}  // namespace engine
