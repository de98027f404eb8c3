#pragma once
// Singleton<T>: a manager component that is the single instance of its type T, reached from
// anywhere as T::Instance().
//
// Lookup (Instance): the registered instance; else the first active T in the scene, which may not
// have run its own Awake yet (start-up order then only decides whose initialisation runs first);
// else a new scene object "[Singleton] <T>" holding a fresh T.
// Creation (Awake): the first T to wake, or the one Instance found, stays registered and runs
// OnAwakeEvent; any later T is a duplicate: it disables itself (so none of its hooks runs), destroys
// its scene object and never runs OnAwakeEvent.
// The registration is a weak reference: once the instance is destroyed the next lookup searches again.
//
// Reaching managers, the one rule:
// - During play, that is in any hook of a component of a running scene (Awake, Start, Update, event and
//   button handlers, routines) before the application quits, Instance() always yields a manager (registered,
//   found or created): dereference it unguarded, `GameManager::Instance()->LevelCompleted()`.
//   Configuration assets are the same during play: start-up refuses to run without GameConfig and GameSettings.
// - Guard it, `if (auto* m = T::Instance())`, only where it may be none: teardown (OnDisable, OnDestroy and what
//   they call, when the application may be quitting) and helpers that may run with no runtime at all.
// - Use IsInstanceNull() where only an existing instance may be touched and creating one would be wrong.
// - Managers reached through the registry (Managers::Instance()->Analytics and its siblings) are scene fields
//   that a scene may leave empty: always check those.
#include <string>

#include "platform/assets/Fields.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"

namespace TessalySDKSlim {

/// Root of every singleton; its creation callback does nothing.
template <class T>
class SingletonBase : public engine::Component {
public:
    void Awake() override {}
};

/// Whether the application is shutting down; while it is, a lookup that finds no manager returns none
/// instead of creating one that nothing would tear down. Raised once by the app when its loop ends.
class SingletonLifetime {
public:
    static void SetApplicationIsQuitting(bool quitting) { s_ApplicationIsQuitting = quitting; }
    static bool ApplicationIsQuitting() { return s_ApplicationIsQuitting; }

private:
    static inline bool s_ApplicationIsQuitting = false;
};

template <class T>
class Singleton : public SingletonBase<Singleton<T>> {
public:
    /// The instance: registered, found or created. None only while the application quits or with no runtime.
    static T* Instance();
    /// True while nothing is registered; never searches or creates.
    static bool IsInstanceNull() { return s_Instance == nullptr; }

    /// Set in the scene: the instance survives scene reloads.
    bool DontDestroyLoad = false;

    void Awake() override;
    /// Initialisation hook, run once by Awake for the surviving instance only. Overrides call the base first.
    virtual void OnAwakeEvent() {}

    /// True once this component found itself a duplicate and destroyed itself.
    bool IsDestroyed() const { return m_IsDestroyed; }

    void Describe(engine::Fields& f) override { f("DontDestroyLoad", DontDestroyLoad); }

protected:
    /// Moves the object to the scene root and keeps it across scene reloads.
    void setDontDestroyOnLoad();

    bool m_IsDestroyed = false;

private:
    static inline engine::Ref<T> s_Instance;
};

// ---- templates ----

template <class T>
T* Singleton<T>::Instance() {
    if (T* registered = s_Instance.Get()) return registered;
    const std::string typeName(T::k_TypeName);
    if (!engine::Runtime::Exists()) return nullptr;  // no scene to look in or create in
    engine::Scene& scene = engine::Runtime::Current().GetScene();

    s_Instance = scene.FindObjectOfType<T>();
    if (T* found = s_Instance.Get()) {
        engine::Log::Info("[Singleton] Found instance of '" + typeName + "': " + found->Name());
        return found;
    }
    if (SingletonLifetime::ApplicationIsQuitting()) {
        engine::Log::Warning("[Singleton] IsQuitting Instance '" + typeName + "' is null, returning.");
        return nullptr;
    }
    // Registered before it wakes, so its own Awake finds itself already in place.
    engine::GameObject& go = scene.CreateGameObject("[Singleton] " + typeName);
    go.SetActive(false);
    T& created = go.template AddComponent<T>();
    s_Instance = &created;
    engine::Log::Info("[Singleton] An instance of '" + typeName + "' was created: " + go.Name());
    go.SetActive(true);
    return &created;
}

template <class T>
void Singleton<T>::Awake() {
    T* self = dynamic_cast<T*>(this);
    if (s_Instance == nullptr) {
        s_Instance = self;
    } else if (s_Instance.Get() != self) {
        m_IsDestroyed = true;
        this->SetEnabled(false);
        engine::GameObject& go = this->GetGameObject();
        // A duplicate sharing its object with the live instance goes alone, not with the instance.
        if (&s_Instance->GetGameObject() == &go)
            go.GetScene().Destroy(*this);
        else
            go.GetScene().Destroy(go);
        return;
    }
    if (DontDestroyLoad) setDontDestroyOnLoad();
    OnAwakeEvent();
}

template <class T>
void Singleton<T>::setDontDestroyOnLoad() {
    DontDestroyLoad = true;
    engine::GameObject& go = this->GetGameObject();
    go.GetScene().KeepAcrossReload(go);
}

}  // namespace TessalySDKSlim
