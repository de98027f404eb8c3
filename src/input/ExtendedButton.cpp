/*
 * Forwards pointer events to the base button first, so onDown and onUp listeners run once Button
 * has finished its own handling.
 */
#include "input/ExtendedButton.h"

#include "platform/assets/Registry.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(ExtendedButton);

void ExtendedButton::OnPointerDown(const engine::PointerEvent& event) {
    Button::OnPointerDown(event);
    onDown.Raise();
}

void ExtendedButton::OnPointerUp(const engine::PointerEvent& event) {
    Button::OnPointerUp(event);
    onUp.Raise();
}

}  // namespace TessalySDKSlim
