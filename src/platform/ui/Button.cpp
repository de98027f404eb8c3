/*
 * Keeps an entry for each pointer held on the button, so several fingers can press it at once, and
 * derives the pressed state from those entries. The canvas system feeds the pointer handlers,
 * which edit the list and raise the listeners, and it reads the tint during layout. A click does
 * not consult the list, because the sender has already matched the release to the button.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/ui/Canvas.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Button);

void Button::SetInteractable(bool interactable) {
    m_Interactable = interactable;
    if (!interactable) m_Presses.clear();
}

bool Button::interactableHere() const { return m_Interactable && IsActiveAndEnabled(); }

bool Button::IsInteractable() const {
    if (!interactableHere()) return false;
    // The walk starts at the button's own object because a group may sit beside it; one blocking
    // group at any height is enough to refuse.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (!GroupState{}.Under(t->GetGameObject()).Interactable) return false;
    return true;
}

bool Button::IsPressed() const {
    return std::any_of(m_Presses.begin(), m_Presses.end(), [](const Press& p) { return p.Inside; });
}

void Button::OnPointerDown(const PointerEvent& event) {
    if (!IsInteractable()) return;
    // A second down from the same pointer replaces its entry, so one release clears it.
    std::erase_if(m_Presses, [&](const Press& p) { return p.PointerId == event.PointerId; });
    m_Presses.push_back({event.PointerId, true});
    m_OnDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent& event) {
    // A press that was refused or dropped has no entry, so its release raises nothing.
    if (std::erase_if(m_Presses, [&](const Press& p) { return p.PointerId == event.PointerId; }) > 0) m_OnUp.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) m_OnClick.Invoke();
}

void Button::OnPointerEnter(const PointerEvent& event) {
    for (Press& p : m_Presses)
        if (p.PointerId == event.PointerId) p.Inside = true;
}

void Button::OnPointerExit(const PointerEvent& event) {
    for (Press& p : m_Presses)
        if (p.PointerId == event.PointerId) p.Inside = false;
}

Graphic* Button::GetTargetGraphic() const {
    if (Graphic* target = TargetGraphic.Get()) return target;
    return GetGameObject().GetComponent<Graphic>();
}

Color Button::CurrentTint(bool groupsInteractable) const {
    if (!groupsInteractable || !interactableHere()) return DisabledColor;
    return IsPressed() ? PressedColor : NormalColor;
}

void Button::Describe(Fields& f) {
    f("Interactable", m_Interactable)("NormalColor", NormalColor)("PressedColor", PressedColor)(
        "DisabledColor", DisabledColor)("TargetGraphic", TargetGraphic);
}

}  // namespace engine
