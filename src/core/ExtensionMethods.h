#pragma once
// ExtensionMethods: the typed lookup of a descendant by name that level objects, pools and the input
// button use to find their parts.
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace TessalySDKSlim {

/// The component T of the descendant named `name` (engine::FindDeepChild's search), or nullptr
/// after an error line "FindDeepChild didn't find: '<name>' in '<parent>'" when there is no such
/// descendant or it has no T.
template <class T>
T* FindDeepChild(const engine::Transform& parent, std::string_view name) {
    if (engine::Transform* child = engine::FindDeepChild(parent, name))
        if (T* found = child->GetGameObject().GetComponent<T>()) return found;
    engine::Log::Error("FindDeepChild didn't find: '" + std::string(name) + "' in '" + parent.Name() + "'");
    return nullptr;
}

}  // namespace TessalySDKSlim
