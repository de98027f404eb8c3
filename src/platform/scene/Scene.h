#pragma once
// Scene: owns every game object and drives the component lifecycle.
//
// Lifecycle order, as the game relies on it:
//  1. Creation: a component's Awake runs when its object is first active in the hierarchy (at
//     AddComponent, at the end of a template instantiation, or later at its first activation),
//     immediately followed by OnEnable. When several components wake together they go in ascending
//     execution order, hierarchy order within one order.
//  2. First frame: Start runs at the beginning of the next update phase, before the first Update, in
//     execution order.
//  3. Every frame: FixedUpdate (per physics step), Update, LateUpdate, in execution order; a
//     component enabled during a phase joins from the next phase.
//  4. Deactivating an object runs OnDisable on its running components and those beneath it.
//  5. Destroy(obj, delay) marks the object; at the end of the frame (or once the delay has passed)
//     the subtree gets OnDisable, then OnDestroy, children first, and is freed. Refs turn none then.
//     Destroying an object already marked does nothing.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/ComponentList.h"
#include "platform/scene/GameObject.h"

namespace engine {

/// Told when components stop running or are destroyed (routines, physics and the like listen).
class SceneListener {
public:
    virtual ~SceneListener() = default;
    virtual void ComponentStopped(Component&) {}
    virtual void ComponentDestroyed(Component&) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    /// A new active object with a plain Transform (or `T`, a Transform subtype such as a UI rectangle).
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    template <class TransformType>
    GameObject& CreateGameObjectWith(std::string name, Transform* parent = nullptr);

    /// Root objects in order.
    const std::vector<Transform*>& Roots() const { return m_Roots; }

    void Destroy(GameObject& object, float delaySeconds = 0);
    void Destroy(Component& component, float delaySeconds = 0);
    /// Destroys at once. Not allowed while the scene is iterating components.
    void DestroyImmediate(GameObject& object);

    /// Destroys every object now, kept ones included, with their callbacks (the scene is closing).
    void DestroyAll();

    /// Keeps a root object across ReloadScene (detaches it to the root first).
    void KeepAcrossReload(GameObject& object);
    /// Builds the scene content; ReloadScene destroys the non-kept roots and calls it again.
    void SetBuilder(std::function<void(Scene&)> builder) { m_Builder = std::move(builder); }
    /// Requests a reload at the end of the frame.
    void ReloadScene() { m_ReloadRequested = true; }
    /// Builds the content now (first load).
    void Load();

    /// First component of type T in hierarchy order, only on active objects and enabled components
    /// unless `includeInactive`.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// The running components listed as T, in hierarchy order, without a walk (see ComponentList).
    /// A type is listed by declaring `using ListedAs = Type;`, which its subtypes inherit.
    template <class T>
    ListedView<T> Listed();
    /// Goes up whenever objects are reparented or reordered among their siblings.
    std::uint64_t HierarchyVersion() const { return m_HierarchyVersion; }

    /// While a suspension is alive, new components do not wake; WakeTree wakes them afterwards.
    class AwakeSuspension {
    public:
        explicit AwakeSuspension(Scene& scene) : m_Scene(scene) { ++m_Scene.m_AwakeSuspended; }
        ~AwakeSuspension() { --m_Scene.m_AwakeSuspended; }
        AwakeSuspension(const AwakeSuspension&) = delete;
        AwakeSuspension& operator=(const AwakeSuspension&) = delete;

    private:
        Scene& m_Scene;
    };
    /// Runs Awake and OnEnable for every component under `root` that is active and not yet awoken.
    void WakeTree(GameObject& root) { WakeTrees({&root}); }
    /// The same for several trees woken together, in one execution-order pass.
    void WakeTrees(const std::vector<GameObject*>& roots);

    /// Tells every running component that the application was paused or resumed.
    void SendApplicationPause(bool paused);

    // Frame phases, called by the Runtime in this order.
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void RunFixedUpdate();
    /// Destroys what is due; `now` is the scaled time since start. Also performs a requested reload.
    void EndOfFrame(double now);

    std::size_t ObjectCount() const { return m_Objects.size(); }
    void AddListener(SceneListener* listener);
    void RemoveListener(SceneListener* listener);

    // Internal: called by GameObject and Component.
    void OnComponentAdded(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void SetObjectActive(GameObject& go, bool active);
    void SetParent(Transform& t, Transform* parent);
    void SiblingsReordered() { ++m_HierarchyVersion; }

private:
    friend class GameObject;
    struct Entry {
        int Order;
        std::uint64_t Id;
        Component* Target;
    };
    struct PhaseList {
        std::vector<Entry> Entries;
        std::vector<Entry> Pending;
        bool HasHoles = false;
        bool Iterating = false;
    };
    struct TimedDestroy {
        std::shared_ptr<ObjectHandle> Target;
        double DueTime;
    };

    GameObject& adopt(std::unique_ptr<GameObject> go, std::unique_ptr<Transform> transform, Transform* parent);
    void collectWakeable(GameObject& go, std::vector<Component*>& out);
    void wake(std::vector<Component*>& components);
    void startRunning(Component& c);
    void stopRunning(Component& c);
    void collectRunning(GameObject& go, std::vector<Component*>& out);
    void runPhase(PhaseList& list, void (Component::*callback)());
    void addToPhases(Component& c);
    void removeFromPhases(Component& c);
    void requestDestroy(Object& o);
    void destroyNow(GameObject& go);
    void destroyComponentNow(Component& c);
    void destroyCallbacks(GameObject& go);
    void freeTree(GameObject& go);
    void performReload();
    ComponentList& listOf(std::type_index type);
    template <class T>
    static void collect(const Transform& t, std::vector<T*>& out, bool includeInactive, bool firstOnly);

    std::string m_Name = "Main";
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<Transform*> m_Roots;
    PhaseList m_Updates, m_LateUpdates, m_FixedUpdates;
    std::vector<Entry> m_PendingStarts;
    std::vector<std::shared_ptr<ObjectHandle>> m_DestroyQueue;
    std::vector<TimedDestroy> m_TimedDestroys;
    std::function<void(Scene&)> m_Builder;
    std::vector<SceneListener*> m_Listeners;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentList>> m_Lists;
    std::uint64_t m_HierarchyVersion = 1;
    int m_AwakeSuspended = 0;
    int m_Iterating = 0;
    bool m_ReloadRequested = false;
};

// ---- templates ----

template <class TransformType>
GameObject& Scene::CreateGameObjectWith(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    go->m_Name = std::move(name);
    auto t = std::make_unique<TransformType>();
    t->m_Callbacks = OverriddenCallbacks<TransformType>();
    return adopt(std::move(go), std::move(t), parent);
}

template <class T>
T& GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>();
    T& c = *owned;
    c.m_GameObject = this;
    c.m_ExecutionOrder = T::k_ExecutionOrder;
    c.m_Callbacks = OverriddenCallbacks<T>();
    if constexpr (requires { typename T::ListedAs; }) c.m_List = &m_Scene->listOf(typeid(typename T::ListedAs));
    m_Components.push_back(std::move(owned));
    m_Scene->OnComponentAdded(c);
    return c;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_Components)
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void Scene::collect(const Transform& t, std::vector<T*>& out, bool includeInactive, bool firstOnly) {
    const GameObject& go = t.GetGameObject();
    if (!includeInactive && !go.ActiveSelf()) return;
    for (const auto& c : go.Components()) {
        if (c->IsDestroyRequested()) continue;
        if (!includeInactive && !c->Enabled()) continue;
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            out.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (Transform* child : t.Children()) {
        collect(*child, out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    Scene::collect(*m_Transform, out, includeInactive, firstOnly);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = m_Transform; t; t = t->Parent())
        if (T* found = t->GetGameObject().template GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* root : m_Roots) {
        collect(*root, out, includeInactive, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* root : m_Roots) collect(*root, out, includeInactive, false);
    return out;
}

template <class T>
ListedView<T> Scene::Listed() {
    static_assert(std::is_same_v<typename T::ListedAs, T>, "ask for the type that declares the list");
    return ListedView<T>(listOf(typeid(T)).InHierarchyOrder());
}

}  // namespace engine
