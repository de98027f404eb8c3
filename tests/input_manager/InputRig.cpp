/*
 * Turns each frame's scripted touches into pointer calls on a UI canvas, keyed by finger id, while
 * a recorder stands in as the current haptics library for the rig's lifetime.
 */
#include "input_manager/InputRig.h"

namespace test {

using engine::Input;
using engine::TouchPhase;

void TouchesToCanvas::BeginFrame() {
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const engine::Touch& touch = Input::GetTouch(i);
        switch (touch.Phase) {
            case TouchPhase::Began: m_Canvas.PointerDown(touch.FingerId, touch.Position); break;
            case TouchPhase::Moved: m_Canvas.PointerMove(touch.FingerId, touch.Position); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: m_Canvas.PointerUp(touch.FingerId, touch.Position); break;
            case TouchPhase::Stationary: break;
        }
    }
}

InputRig::InputRig() : m_Inputs(Script), m_Touches(GetScene()) {
    // Input first, so the canvas sees this frame's touches.
    GetRuntime().AddSystem(m_Inputs);
    GetRuntime().AddSystem(m_Touches);
    engine::HapticsLibrary::SetCurrent(&Haptics);
}

InputRig::~InputRig() {
    // Both systems and the recorder are members destroyed after this body, so the runtime and the
    // global haptics pointer must let go of them here.
    engine::HapticsLibrary::SetCurrent(nullptr);
    GetRuntime().RemoveSystem(m_Touches);
    GetRuntime().RemoveSystem(m_Inputs);
}

}  // namespace test
