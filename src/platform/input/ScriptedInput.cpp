/*
 * Builds input events from chained calls and queues them until the next Drain empties the queue.
 * Finger 0 also queues mouse events, and each finger's last position is remembered because lifting
 * or cancelling takes none.
 */
#include "platform/input/ScriptedInput.h"

namespace engine {

using Kind = InputEvent::Kind;

void ScriptedInput::push(Kind kind, int id, Vector2 position, KeyCode key) {
    m_Queue.push_back({kind, id, key, position});
}

ScriptedInput& ScriptedInput::Down(Vector2 position, int finger) {
    m_LastPosition[finger] = position;
    push(Kind::FingerDown, finger, position);
    if (finger == 0) {
        // The move comes before the press, so the button goes down at the new position.
        push(Kind::MouseMove, 0, position);
        push(Kind::MouseDown, 0);
    }
    return *this;
}

ScriptedInput& ScriptedInput::Move(Vector2 position, int finger) {
    m_LastPosition[finger] = position;
    push(Kind::FingerMove, finger, position);
    if (finger == 0) push(Kind::MouseMove, 0, position);
    return *this;
}

ScriptedInput& ScriptedInput::Up(int finger) {
    push(Kind::FingerUp, finger, m_LastPosition[finger]);
    if (finger == 0) push(Kind::MouseUp, 0);
    return *this;
}

ScriptedInput& ScriptedInput::Cancel(int finger) {
    push(Kind::FingerCancel, finger, m_LastPosition[finger]);
    // There is no mouse cancel event, so the button is simply released.
    if (finger == 0) push(Kind::MouseUp, 0);
    return *this;
}

// Both events reach the same frame; Input holds the release back to the next.
ScriptedInput& ScriptedInput::Key(KeyCode key) { return KeyDown(key).KeyUp(key); }

ScriptedInput& ScriptedInput::KeyDown(KeyCode key) {
    push(Kind::KeyDown, 0, {}, key);
    return *this;
}

ScriptedInput& ScriptedInput::KeyUp(KeyCode key) {
    push(Kind::KeyUp, 0, {}, key);
    return *this;
}

void ScriptedInput::Drain(std::vector<InputEvent>& out) {
    out.insert(out.end(), m_Queue.begin(), m_Queue.end());
    m_Queue.clear();
}

}  // namespace engine
