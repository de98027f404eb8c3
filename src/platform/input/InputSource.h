#pragma once
// Where input comes from, and the frame system that hands it to Input.
//
// An InputSource gathers events between frames (SdlInputSource from the app's SDL event pump,
// ScriptedInput from tests and the headless runner); the InputSystem drains it at the start of
// every frame, before any component runs, and advances the Input state.
#include <vector>

#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"

namespace engine {

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends, in order, every event gathered since the last call, and forgets them.
    virtual void Drain(std::vector<InputEvent>& out) = 0;
    /// Screen size in pixels.
    virtual Vector2 ScreenSize() const = 0;
    virtual bool TouchSupported() const { return true; }
};

class InputSystem final : public FrameSystem {
public:
    /// The source is not owned and must outlive the system. Starts from an empty Input state.
    explicit InputSystem(InputSource& source);
    /// Leaves an empty Input state behind.
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;

private:
    InputSource& m_Source;
    std::vector<InputEvent> m_Events;
};

}  // namespace engine
