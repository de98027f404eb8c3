/*
 * Keeps listeners in the order they were added, each under a fresh id, and calls them from a copy
 * so that a listener can edit the list without invalidating the loop.
 */
#include "platform/ui/UIEvents.h"

#include <algorithm>

namespace engine {

std::uint64_t UIEvent::AddListener(Listener listener) {
    const std::uint64_t id = m_NextId++;
    m_Listeners.push_back({id, std::move(listener)});
    return id;
}

void UIEvent::RemoveListener(std::uint64_t id) {
    std::erase_if(m_Listeners, [id](const Entry& e) { return e.Id == id; });
}

void UIEvent::Invoke() const {
    const std::vector<Entry> snapshot = m_Listeners;
    for (const Entry& e : snapshot)
        if (e.Call) e.Call();
}

}  // namespace engine
