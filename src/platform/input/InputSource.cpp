/*
 * Refreshes the shared Input state from one source, once per frame.
 */
#include "platform/input/InputSource.h"

#include <cmath>

namespace engine {

InputSystem::InputSystem(InputSource& source) : m_Source(source) { Input::Reset(); }

InputSystem::~InputSystem() { Input::Reset(); }

void InputSystem::BeginFrame() {
    // Drain appends, so last frame's events must go first or they would be applied twice.
    m_Events.clear();
    m_Source.Drain(m_Events);
    const Vector2 size = m_Source.ScreenSize();
    Input::s_State.ScreenWidth = static_cast<int>(std::lround(size.x));
    Input::s_State.ScreenHeight = static_cast<int>(std::lround(size.y));
    Input::s_State.TouchSupported = m_Source.TouchSupported();
    Input::Advance(m_Events);
}

}  // namespace engine
