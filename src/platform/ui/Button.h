#pragma once
// Button: raises its listeners for pointer presses, releases and clicks, and tints its target
// graphic by state.
//
// - Down listeners run when a press lands on it while it is interactable; up listeners run when
//   such a press is released (anywhere); click listeners run when it is released over the button
//   and the button is still interactable.
// - Interactable means: its flag, enabled and active, and no canvas group above (or on it) with
//   Interactable off.
// - Tint of the target graphic (the first graphic on its object unless one is set): DisabledColor
//   when not interactable, PressedColor while a press is held with the pointer over it,
//   NormalColor otherwise.
// - The pointer handlers are virtual: a derived button calls the base handler, then adds its own.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIEvents.h"

namespace engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterExitHandler {
    DEFLECT_COMPONENT(Button)

    Color NormalColor{1, 1, 1, 1};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Graphic> TargetGraphic;

    bool Interactable() const { return m_Interactable; }
    /// Turning it off also drops the presses it holds (their up listeners do not run).
    void SetInteractable(bool interactable);
    bool IsInteractable() const;
    /// A press is held and the pointer is over the button.
    bool IsPressed() const;

    UIEvent& OnClick() { return m_OnClick; }
    UIEvent& OnDown() { return m_OnDown; }
    UIEvent& OnUp() { return m_OnUp; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

    /// The graphic the tint applies to, or nullptr.
    Graphic* GetTargetGraphic() const;
    /// The tint for its state; `groupsInteractable` is what the canvas groups above allow.
    Color CurrentTint(bool groupsInteractable) const;

    void OnDisable() override { m_Presses.clear(); }
    void Describe(Fields& f) override;

private:
    struct Press {
        int PointerId;
        bool Inside;
    };
    bool interactableHere() const;

    bool m_Interactable = true;
    std::vector<Press> m_Presses;
    UIEvent m_OnClick, m_OnDown, m_OnUp;
};

}  // namespace engine
