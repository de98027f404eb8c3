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

}  // namespace engine
