#pragma once
// Weak references to scene objects and components.
//
// Every engine Object owns a small shared handle that points back at it; destroying the object
// clears the handle. A Ref holds the handle, so it never dangles: once the target is destroyed the
// Ref compares equal to nullptr ("none"), whoever else still holds it.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

struct ObjectHandle {
    Object* Target = nullptr;
};

/// Base of everything the scene owns (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process; never reused.
    std::uint64_t InstanceId() const { return m_InstanceId; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return m_Handle; }
    /// True between a Destroy request and the actual destruction at the end of the frame.
    bool IsDestroyRequested() const { return m_DestroyRequested; }

private:
    friend class Scene;
    std::shared_ptr<ObjectHandle> m_Handle;
    std::uint64_t m_InstanceId;
    bool m_DestroyRequested = false;
};

/// Non-owning reference that turns none when its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Handle(target ? target->Handle() : nullptr) {}
    Ref(T& target) : m_Handle(target.Handle()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_Handle(other.Get() ? other.Get()->Handle() : nullptr) {}

    /// The target, or nullptr once it is destroyed.
    T* Get() const { return m_Handle && m_Handle->Target ? static_cast<T*>(m_Handle->Target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset() { m_Handle.reset(); }

private:
    std::shared_ptr<ObjectHandle> m_Handle;
};

/// Downcast of a reference; none when the target is of another type.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
