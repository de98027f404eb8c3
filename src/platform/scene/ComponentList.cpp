/*
 * Holds pointers to running components and sorts them into hierarchy order only when the list is
 * read. Adding and removing just edit the vector; InHierarchyOrder compares the version of the
 * last sort with the scene's and sorts again when they differ. The sort builds a path key for each
 * member and orders the keys.
 */
#include "platform/scene/ComponentList.h"

#include <algorithm>
#include <unordered_map>

#include "platform/scene/Scene.h"

namespace engine {

void ComponentList::add(Component& c) {
    m_Members.push_back(&c);
    // The scene's version starts at 1 and only rises, so 0 forces a sort at the next read.
    m_SortedAt = 0;
}

// The others keep their relative order, so no new sort is needed.
void ComponentList::remove(const Component& c) { std::erase(m_Members, &c); }

const std::vector<Component*>& ComponentList::InHierarchyOrder() {
    if (m_SortedAt != m_Scene.HierarchyVersion()) sort();
    return m_Members;
}

void ComponentList::sort() {
    // A member's place: the sibling index + 1 of each object from its root down, then 0 and its
    // index among its object's components, so that an object's components come before its children.
    std::unordered_map<const Transform*, std::uint32_t> siblingIndex;
    const auto indexOf = [&](const Transform& t) {
        if (const auto it = siblingIndex.find(&t); it != siblingIndex.end()) return it->second;
        const std::vector<Transform*>& siblings = t.Parent() ? t.Parent()->Children() : m_Scene.Roots();
        for (std::uint32_t i = 0; i < siblings.size(); ++i) siblingIndex.emplace(siblings[i], i);
        return siblingIndex.at(&t);
    };
    std::vector<std::pair<std::vector<std::uint32_t>, Component*>> keyed;
    keyed.reserve(m_Members.size());
    for (Component* c : m_Members) {
        const auto& components = c->GetGameObject().Components();
        const auto own = std::find_if(components.begin(), components.end(), [c](const auto& p) { return p.get() == c; });
        // Filled from the component up to the root, then reversed: component 2 of the second child
        // of the first root pushes 2, 0, 2, 1 and ends as 1, 2, 0, 2.
        std::vector<std::uint32_t> key{static_cast<std::uint32_t>(own - components.begin()), 0};
        for (const Transform* t = &c->GetTransform(); t; t = t->Parent()) key.push_back(indexOf(*t) + 1);
        std::reverse(key.begin(), key.end());
        keyed.emplace_back(std::move(key), c);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) m_Members[i] = keyed[i].second;
    m_SortedAt = m_Scene.HierarchyVersion();
}

}  // namespace engine
