/*
 * Walks the canvas trees into a flat list of graphics in draw order, and uses that list both for
 * drawing and for finding what lies under a pointer. Layout rebuilds the list and the button
 * tints; BuildDrawList reads it forwards and RaycastAll backwards, each after a fresh layout, so
 * neither works from stale positions. The pointer methods keep one press per pointer id between
 * calls: PointerDown creates it, PointerMove updates whether the pointer is inside, and PointerUp
 * removes it.
 */
#include "platform/ui/CanvasSystem.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/render/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"

namespace engine {

namespace {

/// The running components of `object` that implement `Handler`.
template <class Handler>
std::vector<Handler*> handlersOn(GameObject& object) {
    std::vector<Handler*> out;
    if (!object.ActiveInHierarchy()) return out;
    for (const auto& c : object.Components()) {
        if (c->IsDestroyRequested() || !c->Enabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(c.get())) out.push_back(handler);
    }
    return out;
}

/// The nearest object at or above `start` with a running `Handler`.
template <class Handler>
GameObject* handlerAbove(GameObject& start) {
    // An object whose matching handlers are all disabled does not stop the climb, so the event can
    // go to an ancestor instead.
    for (Transform* t = &start.GetTransform(); t; t = t->Parent())
        if (!handlersOn<Handler>(t->GetGameObject()).empty()) return &t->GetGameObject();
    return nullptr;
}

template <class Handler, class Call>
void send(GameObject& object, Call call) {
    // The handlers are collected before the first call, so components added by a handler do not
    // disturb the loop and do not receive this event.
    for (Handler* handler : handlersOn<Handler>(object)) call(*handler);
}

}  // namespace

CanvasSystem::CanvasSystem(Scene& scene, UIAtlas& atlas) : m_Scene(scene), m_Atlas(atlas) {
    if (PixelsAreDrawn()) m_Atlas.PreparePixels();  // read while the scene loads
}

std::vector<Canvas*> CanvasSystem::rootCanvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::EnabledCanvases())
        if (&c->GetGameObject().GetScene() == &m_Scene && !c->IsDestroyRequested() && c->IsRootCanvas()) roots.push_back(c);
    // The sort must be stable: canvases with equal sort order keep the order in which they were
    // enabled.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    return roots;
}

// Both anchors sit at one point, so the size delta is the whole size. A 2160 x 3840 screen with
// scale 2 gives a 1080 x 1920 rectangle, and the centred pivot placed at (1080, 1920) puts its
// lower left corner at the screen origin.
void CanvasSystem::placeRoot(Canvas& canvas, RectTransform& root) {
    const float scale = canvas.ScaleFactorFor(m_Screen);
    canvas.m_ScaleFactor = scale;
    root.SetAnchors({0, 0}, {0, 0});
    root.SetPivot({0.5f, 0.5f});
    root.SetSizeDelta(scale > 0 ? m_Screen / scale : m_Screen);
    root.SetLocalScale({scale, scale, scale});
    root.SetRotation(Quaternion(1, 0, 0, 0));
    root.SetPosition({m_Screen * 0.5f, 0});
}

void CanvasSystem::Layout() {
    m_Items.clear();
    m_ButtonTints.clear();
    for (Canvas* canvas : rootCanvases()) {
        auto* root = dynamic_cast<RectTransform*>(&canvas->GetTransform());
        if (!root) {
            // Layout runs for every frame and pointer query, so the instance id is remembered and
            // the error is logged once per canvas.
            if (m_Reported.insert(canvas->InstanceId()).second)
                Log::Error("canvas '" + canvas->Name() + "' is not on a UI object (no RectTransform); it is not drawn");
            continue;
        }
        placeRoot(*canvas, *root);
        visit(*root, Rect{}, Matrix4(1), GroupState{}, true);
    }
}

// Appends an object's graphics before descending, which yields the parent-first draw order. The
// group state is passed by value, so what one branch adds does not reach its siblings. An inactive
// object ends the walk for its whole subtree.
void CanvasSystem::visit(RectTransform& node, const Rect& parentRect, const Matrix4& parentToScreen, GroupState group,
                         bool isRoot) {
    GameObject& object = node.GetGameObject();
    if (!object.ActiveSelf()) return;
    const Rect rect = node.SyncWithParent(parentRect);
    const Matrix4 toScreen = isRoot ? node.LocalToWorldMatrix() : parentToScreen * node.LocalMatrix();
    group = group.Under(object);
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        if (component == &node || component->IsDestroyRequested() || !component->Enabled()) continue;
        // Children are arranged here, before the loop below visits them and computes their
        // rectangles.
        if (auto* layout = dynamic_cast<HorizontalLayoutGroup*>(component)) layout->Arrange(rect);
        if (auto* graphic = dynamic_cast<Graphic*>(component)) m_Items.push_back({graphic, toScreen, rect, group});
        // Tints go into a map because the target may be any graphic, even one visited earlier;
        // they are applied after the whole walk. If two buttons share a target, the one visited
        // later wins.
        if (auto* button = dynamic_cast<Button*>(component))
            if (Graphic* target = button->GetTargetGraphic()) m_ButtonTints[target] = button->CurrentTint(group.Interactable);
    }
    // A child without a RectTransform is skipped together with everything beneath it.
    for (Transform* child : node.Children())
        if (auto* r = dynamic_cast<RectTransform*>(child)) visit(*r, rect, toScreen, group, false);
}

const UIDrawList& CanvasSystem::BuildDrawList() {
    Layout();
    m_DrawList.Clear();
    if (PixelsAreDrawn()) m_Atlas.Texture();
    // The vertices of graphics with their own texture, whose UVs are in that texture's pixels.
    struct OwnTextureRun {
        std::size_t Begin, End;
        Vector2 Size;
    };
    std::vector<OwnTextureRun> ownRuns;
    for (const Item& item : m_Items) {
        Color tint{1, 1, 1, item.Group.Alpha};
        if (auto it = m_ButtonTints.find(item.Target); it != m_ButtonTints.end()) tint = tint * it->second;
        // Fully transparent graphics produce no vertices, but RaycastAll does not look at alpha,
        // so they can still be hit.
        if (tint.a * item.Target->Alpha() <= 0) continue;
        const UITexture* own = item.Target->OwnTexture();
        const std::size_t begin = m_DrawList.Vertices.size();
        UIGeometry geometry(m_DrawList, own ? *own : m_Atlas.Handle(), item.LocalToScreen, item.Bounds, tint);
        item.Target->Populate(geometry, m_Atlas);
        if (own) ownRuns.push_back({begin, m_DrawList.Vertices.size(), {own->Width, own->Height}});
    }
    // UVs were written in texture pixels: the atlas may have grown while glyphs were baked.
    const Vector2 atlasSize{m_Atlas.Handle().Width, m_Atlas.Handle().Height};
    // One cursor sweeps the vertices so that each UV is divided exactly once. With an own-texture
    // run at 4 to 8 among 12 vertices, 0 to 3 use the atlas size, 4 to 7 the run's size and 8 to
    // 11 the atlas size again. This relies on the runs being in ascending order, as the loop above
    // records them.
    std::size_t next = 0;
    auto normalise = [&](std::size_t end, const Vector2& size) {
        for (; next < end; ++next) m_DrawList.Vertices[next].UV /= size;
    };
    for (const OwnTextureRun& run : ownRuns) {
        normalise(run.Begin, atlasSize);
        normalise(run.End, run.Size);
    }
    normalise(m_DrawList.Vertices.size(), atlasSize);
    for (UIDrawCommand& c : m_DrawList.Commands)
        if (c.Texture == &m_Atlas.Handle()) c.Pan.Region /= Vector4(atlasSize, atlasSize);
    return m_DrawList;
}

std::vector<Graphic*> CanvasSystem::RaycastAll(const Vector2& screenPoint) {
    Layout();
    std::vector<Graphic*> hits;
    // Later items are drawn on top, so reading backwards puts the front graphic first.
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
        if (!it->Target->RaycastTarget || !it->Group.BlocksRaycasts) continue;
        Vector2 local;
        if (ScreenPointToLocalPoint(it->LocalToScreen, screenPoint, local) && it->Bounds.Contains(local))
            hits.push_back(it->Target);
    }
    return hits;
}

GameObject* CanvasSystem::objectUnder(const Vector2& screenPoint) {
    const std::vector<Graphic*> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : &hits.front()->GetGameObject();
}

bool CanvasSystem::PointerDown(int pointerId, const Vector2& screenPoint) {
    if (auto stale = m_Presses.find(pointerId); stale != m_Presses.end()) {
        // The release of the earlier press never came: end it without a click.
        const Press press = stale->second;
        // The entry goes before the handlers run, hence the copy: they then see the old press as
        // already over.
        m_Presses.erase(stale);
        if (GameObject* pressed = press.Pressed.Get()) {
            const PointerEvent up{pointerId, screenPoint, press.PressPosition};
            send<IPointerUpHandler>(*pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
        }
    }
    GameObject* hit = objectUnder(screenPoint);
    if (!hit) return false;
    const PointerEvent event{pointerId, screenPoint, screenPoint};
    GameObject* pressed = handlerAbove<IPointerDownHandler>(*hit);
    if (pressed)
        send<IPointerDownHandler>(*pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
    else
        pressed = handlerAbove<IPointerClickHandler>(*hit);
    // The press is stored even when no handler was found. The UI still owns the pointer, so its
    // release returns true and is not taken for a press on the scene.
    m_Presses[pointerId] = {Ref<GameObject>(pressed), screenPoint, true};
    return true;
}

void CanvasSystem::PointerMove(int pointerId, const Vector2& screenPoint) {
    auto it = m_Presses.find(pointerId);
    if (it == m_Presses.end()) return;
    GameObject* pressed = it->second.Pressed.Get();
    if (!pressed) return;
    GameObject* hit = objectUnder(screenPoint);
    // Hitting a descendant, such as a label on a button, counts as being inside the pressed
    // object.
    const bool inside = hit && hit->GetTransform().IsChildOf(pressed->GetTransform());
    // Only a change is reported, so moves within the object or wholly outside it send nothing.
    if (inside == it->second.Inside) return;
    it->second.Inside = inside;
    const PointerEvent event{pointerId, screenPoint, it->second.PressPosition};
    send<IPointerEnterExitHandler>(*pressed, [&](IPointerEnterExitHandler& h) {
        if (inside)
            h.OnPointerEnter(event);
        else
            h.OnPointerExit(event);
    });
}

bool CanvasSystem::PointerUp(int pointerId, const Vector2& screenPoint) {
    auto it = m_Presses.find(pointerId);
    if (it == m_Presses.end()) return false;
    const Press press = it->second;
    m_Presses.erase(it);
    GameObject* pressed = press.Pressed.Get();
    // The press belonged to the UI even if its object is gone or there never was one, so the
    // release is still claimed.
    if (!pressed) return true;
    const PointerEvent event{pointerId, screenPoint, press.PressPosition};
    send<IPointerUpHandler>(*pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
    // The up handlers may have destroyed or moved things: look again before the click.
    GameObject* hit = objectUnder(screenPoint);
    // Pressing one button and releasing over another sends the first its up event and neither a
    // click. Inside is not consulted, so a pointer that left and came back still clicks. The
    // reference is resolved again because an up handler may have destroyed the object.
    if (hit && press.Pressed.Get() == pressed && handlerAbove<IPointerClickHandler>(*hit) == pressed)
        send<IPointerClickHandler>(*pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
    return true;
}

}  // namespace engine
