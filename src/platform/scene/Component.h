#pragma once
// Component: the base of every behaviour. Owned by its game object.
//
// Lifecycle (the scene drives it; see Scene.h for the whole order):
//   Awake     when its object is first active in the hierarchy, immediately followed by OnEnable
//   OnEnable  whenever it becomes enabled and active
//   Start     once, before its first Update
//   Update / LateUpdate / FixedUpdate   every frame / after every frame / every physics step
//   OnDisable when it stops being enabled and active (also before destruction)
//   OnDestroy once, when destroyed (only if it was awoken)
// Only the per-frame callbacks a type overrides cost anything per frame: the scene checks at
// compile time which of Update, LateUpdate and FixedUpdate a type overrides. Override them public.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Fields;
class Collider;
class ComponentList;
struct Collision;

/// Handle of a running routine; 0 is none.
struct RoutineHandle {
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};
class Routine;

/// Declares a component type's name (the text the assets and the screen registry use).
#define DEFLECT_COMPONENT(Type)                                      \
public:                                                              \
    static constexpr std::string_view k_TypeName = #Type;            \
    std::string_view TypeName() const override { return k_TypeName; }

class Component : public Object {
public:
    static constexpr std::string_view k_TypeName = "Component";
    static constexpr int k_ExecutionOrder = 0;

    ~Component() override;

    GameObject& GetGameObject() const { return *m_GameObject; }
    Transform& GetTransform() const;
    /// The object's name.
    const std::string& Name() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    virtual std::string_view TypeName() const { return k_TypeName; }
    int ExecutionOrder() const { return m_ExecutionOrder; }

    /// Fields exposed to assets: `f("Speed", Speed)("Target", m_Target);`
    virtual void Describe(Fields&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    /// The pointer went down on this object's collider.
    virtual void OnPressed() {}
    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool) {}

    // Routines owned by this component; stopped when it is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    /// Calls `call` after `seconds` of game time, unless cancelled or the component goes first.
    void Invoke(std::function<void()> call, float seconds, std::string_view name = {});
    void CancelInvoke(std::string_view name = {});
    bool IsInvoking(std::string_view name = {}) const;

    enum CallbackBits : unsigned { k_Update = 1, k_LateUpdate = 2, k_FixedUpdate = 4 };

private:
    friend class Scene;
    friend class GameObject;
    GameObject* m_GameObject = nullptr;
    int m_ExecutionOrder = 0;
    unsigned m_Callbacks = 0;
    ComponentList* m_List = nullptr;  // where a listed type is kept while it runs
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_Running = false;  // enabled callbacks delivered and not yet disabled
};

/// The per-frame callbacks T overrides, found at compile time.
template <class T>
constexpr unsigned OverriddenCallbacks() {
    unsigned bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= Component::k_Update;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= Component::k_LateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= Component::k_FixedUpdate;
    return bits;
}

}  // namespace engine
