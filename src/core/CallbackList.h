#pragma once
// CallbackList: a multicast list of callbacks, invoked synchronously in subscription order.
//
// - A new list holds one empty callback, so raising never finds it empty.
// - Raise reads the list once: callbacks added during a raise wait for the next one, callbacks
//   removed during a raise still hear the raise in progress (their owners are alive: scene objects
//   are freed only at the end of the frame).
// - A callback subscribed with an owner is skipped, and dropped, once that owner is destroyed, so a
//   subscriber that forgot to unsubscribe never gets called on freed memory.
// - Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/Ref.h"

namespace TessalySDKSlim {

template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    /// Names one subscription; 0 is none.
    using Token = std::uint64_t;

    CallbackList() { m_Entries.push_back({m_NextToken++, nullptr, [](Args...) {}}); }

    /// Adds a callback that lives until it is unsubscribed.
    Token Subscribe(Callback callback) { return add(nullptr, std::move(callback)); }
    /// Adds a callback tied to `owner`: never called once the owner is destroyed.
    Token Subscribe(const engine::Object& owner, Callback callback) { return add(owner.Handle(), std::move(callback)); }

    /// Removes one subscription; an unknown token is ignored.
    void Unsubscribe(Token token) {
        std::erase_if(m_Entries, [token](const Entry& e) { return e.Id == token; });
    }
    /// Removes every subscription of `owner`.
    void Unsubscribe(const engine::Object& owner) {
        const engine::ObjectHandle* handle = owner.Handle().get();
        std::erase_if(m_Entries, [handle](const Entry& e) { return e.Owner.get() == handle; });
    }

    /// Calls every callback in subscription order.
    void Raise(Args... args) {
        dropDeadOwners();
        const std::vector<Entry> snapshot = m_Entries;
        for (const Entry& e : snapshot)
            if (!e.Owner || e.Owner->Target) e.Call(args...);
    }

    /// Subscriptions, the initial empty one included.
    std::size_t Count() const { return m_Entries.size(); }

private:
    struct Entry {
        Token Id;
        std::shared_ptr<engine::ObjectHandle> Owner;  // null: not tied to an object
        Callback Call;
    };

    Token add(std::shared_ptr<engine::ObjectHandle> owner, Callback callback) {
        const Token id = m_NextToken++;
        m_Entries.push_back({id, std::move(owner), std::move(callback)});
        return id;
    }
    void dropDeadOwners() {
        std::erase_if(m_Entries, [](const Entry& e) { return e.Owner && !e.Owner->Target; });
    }

    std::vector<Entry> m_Entries;
    Token m_NextToken = 1;
};

}  // namespace TessalySDKSlim
