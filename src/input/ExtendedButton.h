#pragma once
// ExtendedButton: a UI button that also reports pointer-down and pointer-up as callback lists, for
// code that wants the press and the release rather than a click (the HUD's full-screen input button).
#include "core/CallbackList.h"
#include "platform/ui/Button.h"

namespace TessalySDKSlim {

class ExtendedButton : public engine::Button {
    DEFLECT_COMPONENT(ExtendedButton)

    /// Raised after the button's own pointer-down handling.
    CallbackList<> onDown;
    /// Raised after the button's own pointer-up handling (wherever the pointer is released).
    CallbackList<> onUp;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
};

}  // namespace TessalySDKSlim
