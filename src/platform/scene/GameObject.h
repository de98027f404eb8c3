#pragma once
// GameObject: a named node of the scene with a transform and an ordered list of components.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer);
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    Transform& GetTransform() const { return *m_Transform; }
    Scene& GetScene() const { return *m_Scene; }

    /// Kept across ReloadScene (Scene::KeepAcrossReload).
    bool IsKeptAcrossReload() const { return m_Persistent; }
    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const;
    /// Activation runs creation and enable (or disable) callbacks beneath this object.
    void SetActive(bool active);

    template <class T>
    T& AddComponent();
    /// First component of type T (or derived) on this object, or nullptr.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// First T on this object or beneath it, in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and beneath it, in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or above it.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

private:
    friend class Scene;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* m_Scene = nullptr;
    Transform* m_Transform = nullptr;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    std::vector<std::unique_ptr<Component>> m_Components;
    std::size_t m_SceneIndex = 0;
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_Persistent = false;
};

}  // namespace engine
