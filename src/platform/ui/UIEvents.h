#pragma once
// Pointer events of the UI and the listener lists that buttons raise.
//
// A component takes part in the pointer flow by deriving from the handler interfaces it needs
// (besides Component). The canvas system finds the handler by walking up from the raycast target
// that the pointer hit to the nearest object with an enabled component implementing it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

struct PointerEvent {
    int PointerId = 0;
    Vector2 Position;       // screen pixels, origin bottom-left, y up
    Vector2 PressPosition;  // where this pointer went down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

/// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

/// Sent after the up event when the pointer is released over the object that took the press.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

/// During a press, sent to the pressed object when the pointer leaves it and comes back.
class IPointerEnterExitHandler {
public:
    virtual ~IPointerEnterExitHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& event) = 0;
    virtual void OnPointerExit(const PointerEvent& event) = 0;
};

/// An ordered list of listeners with no arguments. Listeners may add or remove listeners while
/// the list is raised; such changes take effect from the next Invoke.
class UIEvent {
public:
    using Listener = std::function<void()>;
    /// Returns an id for RemoveListener (never 0).
    std::uint64_t AddListener(Listener listener);
    void RemoveListener(std::uint64_t id);
    void RemoveAllListeners() { m_Listeners.clear(); }
    std::size_t ListenerCount() const { return m_Listeners.size(); }
    void Invoke() const;

private:
    struct Entry {
        std::uint64_t Id;
        Listener Call;
    };
    std::vector<Entry> m_Listeners;
    std::uint64_t m_NextId = 1;
};

}  // namespace engine
