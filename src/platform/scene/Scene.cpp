/*
 * Moves components between waiting, running and destroyed, and calls their callbacks in a set
 * order. Waking collects a tree, sorts it by execution order, then runs Awake and startRunning,
 * which enters a component in the phase lists, its type list and the start queue. Components that
 * join during a phase wait in Pending, and those that leave only null their entry, so a running
 * loop keeps its indexes. Destroy only queues handles; EndOfFrame later runs the callbacks,
 * unlinks the tree and frees it.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/time/Time.h"

namespace engine {

namespace {
bool byOrder(const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); }

template <class E>
void eraseTarget(std::vector<E>& entries, const Component* c) {
    std::erase_if(entries, [c](const E& e) { return e.Target == c; });
}
}  // namespace

Scene::Scene() = default;

Scene::~Scene() { DestroyAll(); }

void Scene::DestroyAll() {
    // Callbacks run (subscribers leave the process-wide lists); what they create is torn down too.
    for (int pass = 0; pass < 8 && !m_Roots.empty(); ++pass) {
        // Copied because destroyNow takes each root out of m_Roots.
        const std::vector<Transform*> roots = m_Roots;
        for (Transform* root : roots) {
            GameObject& go = root->GetGameObject();
            go.m_DestroyRequested = true;
            destroyNow(go);
        }
    }
    // Objects that callbacks kept creating through all eight passes are freed here without
    // OnDisable or OnDestroy.
    m_Roots.clear();
    m_Objects.clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    return CreateGameObjectWith<Transform>(std::move(name), parent);
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> go, std::unique_ptr<Transform> transform, Transform* parent) {
    go->m_Scene = this;
    transform->m_GameObject = go.get();
    transform->m_Awoken = true;  // a transform has no lifecycle of its own
    go->m_Transform = transform.get();
    go->m_Components.push_back(std::move(transform));
    // The object's own slot in m_Objects, which lets freeTree remove it without a search.
    go->m_SceneIndex = m_Objects.size();
    GameObject& ref = *go;
    m_Objects.push_back(std::move(go));
    if (parent) {
        ref.m_Transform->m_Parent = parent;
        parent->m_Children.push_back(ref.m_Transform);
    } else {
        m_Roots.push_back(ref.m_Transform);
    }
    return ref;
}

// ---- waking and running ----

void Scene::OnComponentAdded(Component& c) {
    // A component skipped here gets its Awake from a later WakeTree, after the suspension or when
    // its object becomes active.
    if (m_AwakeSuspended > 0 || !c.GetGameObject().ActiveInHierarchy()) return;
    std::vector<Component*> one{&c};
    wake(one);
}

void Scene::WakeTrees(const std::vector<GameObject*>& roots) {
    std::vector<Component*> list;
    for (GameObject* root : roots)
        if (root->ActiveInHierarchy()) collectWakeable(*root, list);
    wake(list);
}

void Scene::collectWakeable(GameObject& go, std::vector<Component*>& out) {
    // Testing the object's own flag is enough: WakeTrees has checked the ancestors of the root,
    // and the recursion checks each level below.
    if (!go.m_ActiveSelf || go.IsDestroyRequested()) return;
    for (const auto& c : go.m_Components) {
        if (c.get() == go.m_Transform || c->IsDestroyRequested()) continue;
        // A component that is disabled still gets its Awake; one already awoken is taken only if
        // it is enabled and not running.
        if (!c->m_Awoken || (c->m_Enabled && !c->m_Running)) out.push_back(c.get());
    }
    for (Transform* child : go.m_Transform->m_Children) collectWakeable(child->GetGameObject(), out);
}

void Scene::wake(std::vector<Component*>& components) {
    // A stable sort, so that components of equal order keep the hierarchy order in which they were
    // collected.
    std::stable_sort(components.begin(), components.end(), byOrder);
    // Handles, because an Awake may destroy objects later in the list.
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (const Ref<Component>& ref : refs) {
        Component* c = ref.Get();
        if (!c || c->IsDestroyRequested()) continue;
        if (!c->m_Awoken) {
            // Set before the call, so that a wake nested inside Awake does not run it a second
            // time.
            c->m_Awoken = true;
            c->Awake();
        }
        // Tested only after Awake, which may have disabled the component, deactivated its object
        // or started it already.
        if (c->m_Enabled && !c->m_Running && c->GetGameObject().ActiveInHierarchy()) startRunning(*c);
    }
}

void Scene::startRunning(Component& c) {
    c.m_Running = true;
    addToPhases(c);
    if (c.m_List) c.m_List->add(c);
    // A component stopped before its Start keeps its queue entry, so starting it again must not
    // add a second one.
    if (!c.m_Started && !c.m_StartQueued) {
        c.m_StartQueued = true;
        m_PendingStarts.push_back({c.m_ExecutionOrder, c.InstanceId(), &c});
    }
    // Comes last because OnEnable may disable the component again, and stopRunning must then find
    // every entry to remove.
    c.OnEnable();
}

void Scene::stopRunning(Component& c) {
    // Lets callers work through a list collected earlier even if one OnDisable has already stopped
    // another component in it.
    if (!c.m_Running) return;
    c.m_Running = false;
    removeFromPhases(c);
    if (c.m_List) c.m_List->remove(c);
    c.OnDisable();
    for (SceneListener* l : m_Listeners) l->ComponentStopped(c);
}

void Scene::SetComponentEnabled(Component& c, bool enabled) {
    c.m_Enabled = enabled;
    if (!c.m_Awoken) return;  // wakes with its object
    if (enabled && c.GetGameObject().ActiveInHierarchy())
        startRunning(c);
    else if (!enabled)
        stopRunning(c);
}

// Adds children before the object's own components, so disabling works from the bottom of the tree
// up. It reads only m_Running, not the active flags.
void Scene::collectRunning(GameObject& go, std::vector<Component*>& out) {
    for (Transform* child : go.m_Transform->m_Children) collectRunning(child->GetGameObject(), out);
    for (const auto& c : go.m_Components)
        if (c->m_Running) out.push_back(c.get());
}

void Scene::SendApplicationPause(bool paused) {
    std::vector<Component*> running;
    for (Transform* root : m_Roots) collectRunning(root->GetGameObject(), running);
    for (Component* c : running)
        if (c->m_Running) c->OnApplicationPause(paused);  // one may have stopped another
}

void Scene::SetObjectActive(GameObject& go, bool active) {
    const bool wasActive = go.ActiveInHierarchy();
    if (!active && wasActive) {
        std::vector<Component*> running;
        collectRunning(go, running);
        // Cleared before the callbacks, so that an OnDisable asking for the active state already
        // sees false.
        go.m_ActiveSelf = false;
        for (Component* c : running) stopRunning(*c);
        return;
    }
    go.m_ActiveSelf = active;
    if (active && go.ActiveInHierarchy() && m_AwakeSuspended == 0) WakeTree(go);
}

// Compares the active state before and after the move and runs callbacks only if it changed:
// moving between two active parents stops and wakes nothing. The object becomes the last of its
// new siblings.
void Scene::SetParent(Transform& t, Transform* parent) {
    GameObject& go = t.GetGameObject();
    const bool wasActive = go.ActiveInHierarchy();
    std::vector<Component*> running;
    if (wasActive) collectRunning(go, running);

    if (t.m_Parent)
        t.detach();
    else
        std::erase(m_Roots, &t);
    t.m_Parent = parent;
    if (parent)
        parent->m_Children.push_back(&t);
    else
        m_Roots.push_back(&t);
    ++m_HierarchyVersion;

    const bool isActive = go.ActiveInHierarchy();
    if (wasActive && !isActive)
        for (Component* c : running) stopRunning(*c);
    else if (!wasActive && isActive && m_AwakeSuspended == 0)
        WakeTree(go);
}

// ---- frame phases ----

void Scene::addToPhases(Component& c) {
    // Goes to Pending, not Entries, because a phase may be looping over Entries at this moment.
    const Entry e{c.m_ExecutionOrder, c.InstanceId(), &c};
    if (c.m_Callbacks & Component::k_Update) m_Updates.Pending.push_back(e);
    if (c.m_Callbacks & Component::k_LateUpdate) m_LateUpdates.Pending.push_back(e);
    if (c.m_Callbacks & Component::k_FixedUpdate) m_FixedUpdates.Pending.push_back(e);
}

void Scene::removeFromPhases(Component& c) {
    for (PhaseList* list : {&m_Updates, &m_LateUpdates, &m_FixedUpdates}) {
        // Pending can be erased from directly, since runPhase never loops over it while callbacks
        // run.
        eraseTarget(list->Pending, &c);
        for (Entry& e : list->Entries)
            if (e.Target == &c) {
                e.Target = nullptr;  // compacted before the next pass, safe during iteration
                list->HasHoles = true;
            }
    }
}

void Scene::RunStarts() {
    // A Start may set more components running; they go into the emptied queue and get their Start
    // in another round of this same call.
    while (!m_PendingStarts.empty()) {
        std::vector<Entry> batch;
        batch.swap(m_PendingStarts);
        std::stable_sort(batch.begin(), batch.end(),
                         [](const Entry& a, const Entry& b) { return a.Order < b.Order; });
        // While this is raised DestroyImmediate asserts. The batch holds raw pointers, and freeing
        // an object clears only m_PendingStarts, not the batch.
        ++m_Iterating;
        for (Entry& e : batch) {
            Component* c = e.Target;
            if (!c) continue;
            c->m_StartQueued = false;
            if (c->m_Started) continue;
            if (!c->m_Running) continue;  // queued again when it runs again
            c->m_Started = true;
            c->Start();
        }
        --m_Iterating;
    }
}

void Scene::runPhase(PhaseList& list, void (Component::*callback)()) {
    if (list.HasHoles) {
        std::erase_if(list.Entries, [](const Entry& e) { return e.Target == nullptr; });
        list.HasHoles = false;
    }
    if (!list.Pending.empty()) {
        list.Entries.insert(list.Entries.end(), list.Pending.begin(), list.Pending.end());
        list.Pending.clear();
        // Ids rise with creation, so equal orders run oldest first: (order 0, id 7), (-5, 9), (0,
        // 3) become (-5, 9), (0, 3), (0, 7).
        std::sort(list.Entries.begin(), list.Entries.end(), [](const Entry& a, const Entry& b) {
            return a.Order != b.Order ? a.Order < b.Order : a.Id < b.Id;
        });
    }
    ++m_Iterating;
    const std::size_t count = list.Entries.size();  // joiners wait for the next pass
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list.Entries[i].Target;
        // A component first enabled during Update joins the LateUpdate list at once but is passed
        // over until RunStarts has given it its Start.
        if (c && c->m_Started) (c->*callback)();
    }
    --m_Iterating;
}

void Scene::RunUpdate() { runPhase(m_Updates, &Component::Update); }
void Scene::RunLateUpdate() { runPhase(m_LateUpdates, &Component::LateUpdate); }
void Scene::RunFixedUpdate() { runPhase(m_FixedUpdates, &Component::FixedUpdate); }

// ---- destruction ----

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds > 0)
        m_TimedDestroys.push_back({object.Handle(), Time::TimeSinceStart() + delaySeconds});
    else
        requestDestroy(object);
}

void Scene::Destroy(Component& component, float delaySeconds) {
    if (&component == &component.GetTransform()) {
        Destroy(component.GetGameObject(), delaySeconds);  // a transform goes with its object
        return;
    }
    if (delaySeconds > 0)
        m_TimedDestroys.push_back({component.Handle(), Time::TimeSinceStart() + delaySeconds});
    else
        requestDestroy(component);
}

void Scene::requestDestroy(Object& o) {
    // A second request must not queue the object again.
    if (o.m_DestroyRequested) return;
    o.m_DestroyRequested = true;
    m_DestroyQueue.push_back(o.Handle());
}

void Scene::DestroyImmediate(GameObject& object) {
    assert(m_Iterating == 0 && "DestroyImmediate while iterating components; use Destroy");
    object.m_DestroyRequested = true;
    destroyNow(object);
}

void Scene::EndOfFrame(double now) {
    // Runs before the queue is emptied, so what falls due goes this frame. Destroyed at time 10
    // with a delay of 2, an object stays at 11.9 and goes at 12.
    std::erase_if(m_TimedDestroys, [&](const TimedDestroy& d) {
        if (!d.Target->Target) return true;
        if (d.DueTime > now) return false;
        requestDestroy(*d.Target->Target);
        return true;
    });
    // Repeats because an OnDisable or OnDestroy may ask for more destruction, which then happens
    // in this same frame.
    while (!m_DestroyQueue.empty()) {
        std::vector<std::shared_ptr<ObjectHandle>> batch;
        batch.swap(m_DestroyQueue);
        for (const auto& handle : batch) {
            Object* target = handle->Target;
            if (!target) continue;  // went with its parent
            if (auto* go = dynamic_cast<GameObject*>(target))
                destroyNow(*go);
            else
                destroyComponentNow(static_cast<Component&>(*target));
        }
    }
    // Comes after the queue is empty; what the builder asks to destroy waits for the next end of
    // frame.
    if (m_ReloadRequested) performReload();
}

void Scene::destroyCallbacks(GameObject& go) {
    for (Transform* child : go.m_Transform->m_Children) destroyCallbacks(child->GetGameObject());
    for (const auto& c : go.m_Components)
        if (c->m_Awoken && c.get() != go.m_Transform) {
            // Cleared before the call so that OnDestroy runs once even if the callback destroys
            // the tree again. Components that never had Awake get no OnDestroy.
            c->m_Awoken = false;
            c->OnDestroy();
            for (SceneListener* l : m_Listeners) l->ComponentDestroyed(*c);
        }
}

// Works in stages over the whole tree: stop everything, run OnDestroy, unlink the top object, then
// free. During the callbacks the tree is thus still linked.
void Scene::destroyNow(GameObject& go) {
    // Kept because a callback may free the object, after which only the handle can be asked.
    const auto handle = go.Handle();
    std::vector<Component*> running;
    collectRunning(go, running);
    for (Component* c : running) stopRunning(*c);
    if (!handle->Target) return;  // a disable callback destroyed it already
    destroyCallbacks(go);
    if (!handle->Target) return;
    if (go.m_Transform->m_Parent)
        go.m_Transform->detach();
    else
        std::erase(m_Roots, go.m_Transform);
    freeTree(go);
}

void Scene::freeTree(GameObject& go) {
    // Children first; copy, since freeing edits the list.
    const std::vector<Transform*> children = go.m_Transform->m_Children;
    for (Transform* child : children) freeTree(child->GetGameObject());
    // The start queue holds raw pointers, so an entry must go before its component is freed.
    for (const auto& c : go.m_Components)
        if (c->m_StartQueued) eraseTarget(m_PendingStarts, c.get());
    const std::size_t index = go.m_SceneIndex;
    // The last object fills the gap: freeing slot 1 of 5 moves the object from slot 4 to slot 1
    // and updates its index. The order of m_Objects therefore means nothing.
    std::swap(m_Objects[index], m_Objects.back());
    m_Objects[index]->m_SceneIndex = index;
    m_Objects.pop_back();  // frees the object and its components; their refs turn none
}

void Scene::destroyComponentNow(Component& c) {
    GameObject& go = c.GetGameObject();
    stopRunning(c);
    if (c.m_Awoken) {
        c.m_Awoken = false;
        c.OnDestroy();
        for (SceneListener* l : m_Listeners) l->ComponentDestroyed(c);
    }
    if (c.m_StartQueued) eraseTarget(m_PendingStarts, &c);
    // Frees the component, so c must not be used after this line.
    std::erase_if(go.m_Components, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// ---- loading ----

void Scene::KeepAcrossReload(GameObject& object) {
    // performReload looks at the flag on roots only, so a kept object has to be one.
    object.GetTransform().SetParent(nullptr);
    object.m_Persistent = true;
}

void Scene::Load() {
    if (m_Builder) m_Builder(*this);
}

void Scene::performReload() {
    // Cleared first, so that a reload requested by a callback or the builder is kept for the next
    // end of frame.
    m_ReloadRequested = false;
    const std::vector<Transform*> roots = m_Roots;
    for (Transform* root : roots) {
        GameObject& go = root->GetGameObject();
        if (!go.m_Persistent) {
            go.m_DestroyRequested = true;
            destroyNow(go);
        }
    }
    Load();
}

// Creates the list at the first request for its type. Components store its address in m_List, so a
// list must stay in place as long as the components do.
ComponentList& Scene::listOf(std::type_index type) {
    std::unique_ptr<ComponentList>& list = m_Lists[type];
    if (!list) list = std::make_unique<ComponentList>(*this);
    return *list;
}

// The scene does not own its listeners; one must be removed before it dies, or the next stopped
// component calls it.
void Scene::AddListener(SceneListener* listener) { m_Listeners.push_back(listener); }
void Scene::RemoveListener(SceneListener* listener) { std::erase(m_Listeners, listener); }

}  // namespace engine
