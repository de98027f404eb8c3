#pragma once
// ScriptedInput: input written by a test or the headless runner.
//
// Every call queues events for the next frame, in call order:
//
//     input.Down({540, 300});   // next frame: touch 0 Began
//     runtime.Step(1 / 60.0);
//     input.Move({540, 420});   // next frame: Moved, delta (0, 120)
//     runtime.Step(1 / 60.0);
//     input.Up();               // next frame: Ended
//
// Finger 0 is also the mouse (its position and button 0), as a desktop mouse that reports itself
// as a finger. Positions are screen pixels, bottom-left origin.
#include <map>

#include "platform/input/InputSource.h"

namespace engine {

class ScriptedInput final : public InputSource {
public:
    explicit ScriptedInput(Vector2 screenSize = {1080, 1920}) : m_ScreenSize(screenSize) {}

    ScriptedInput& Down(Vector2 position, int finger = 0);
    ScriptedInput& Move(Vector2 position, int finger = 0);
    /// Lifts the finger where it last was.
    ScriptedInput& Up(int finger = 0);
    ScriptedInput& Cancel(int finger = 0);
    /// Presses and releases: down in the next frame, up in the one after.
    ScriptedInput& Key(KeyCode key);
    ScriptedInput& KeyDown(KeyCode key);
    ScriptedInput& KeyUp(KeyCode key);

    void SetScreenSize(Vector2 pixels) { m_ScreenSize = pixels; }
    void SetTouchSupported(bool supported) { m_TouchSupported = supported; }

    void Drain(std::vector<InputEvent>& out) override;
    Vector2 ScreenSize() const override { return m_ScreenSize; }
    bool TouchSupported() const override { return m_TouchSupported; }

private:
    void push(InputEvent::Kind kind, int id, Vector2 position = {}, KeyCode key = KeyCode::None);

    std::vector<InputEvent> m_Queue;
    std::map<int, Vector2> m_LastPosition;  // per finger
    Vector2 m_ScreenSize;
    bool m_TouchSupported = true;
};

}  // namespace engine
