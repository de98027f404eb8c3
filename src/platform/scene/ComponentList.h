#pragma once
// ComponentList: the running components of one listed type, in hierarchy order.
//
// The scene adds a component when it starts running (just before OnEnable) and removes it when it
// stops (just before OnDisable, which also comes before destruction), so a system that visits every
// renderer each frame reads this list instead of walking the scene. The order is the one a scene
// walk gives (roots in order, an object's components before its children); it is worked out again
// only after members joined or the hierarchy was rearranged.
#include <cstdint>
#include <vector>

namespace engine {

class Component;
class Scene;

class ComponentList {
public:
    explicit ComponentList(const Scene& scene) : m_Scene(scene) {}
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    const std::vector<Component*>& InHierarchyOrder();

private:
    friend class Scene;
    friend class Component;
    void add(Component& c);
    void remove(const Component& c);
    void sort();

    const Scene& m_Scene;
    std::vector<Component*> m_Members;
    std::uint64_t m_SortedAt = 0;  // the scene's hierarchy version when last sorted; 0: needs sorting
};

/// The members of one list seen as the type that declares it. A plain iterator rather than a ranges
/// view: the older standard libraries of the other toolchains do not take that view.
template <class T>
class ListedView {
public:
    explicit ListedView(const std::vector<Component*>& members) : m_Members(members) {}

    class Iterator {
    public:
        explicit Iterator(std::vector<Component*>::const_iterator at) : m_At(at) {}
        T* operator*() const { return static_cast<T*>(*m_At); }
        Iterator& operator++() {
            ++m_At;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        std::vector<Component*>::const_iterator m_At;
    };

    Iterator begin() const { return Iterator(m_Members.begin()); }
    Iterator end() const { return Iterator(m_Members.end()); }

private:
    const std::vector<Component*>& m_Members;
};

}  // namespace engine
