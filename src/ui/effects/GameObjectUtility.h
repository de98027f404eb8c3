#pragma once
// GameObjectUtility: effects and helpers shared by the screens, HUDs and level objects.
#include <string_view>

#include "platform/scene/GameObject.h"

namespace Project::Util {

class GameObjectUtility {
public:
    // ---- scene-object helpers ----
    // Both act on the object itself and on every descendant that is active in the hierarchy.

    /// Puts the object and its active descendants on physics layer `eLayers` (0..31).
    static void SetLayer(engine::GameObject& gameObject, int eLayers);
    /// Gives the object and its active descendants the tag `tags`.
    static void SetTag(engine::GameObject& gameObject, std::string_view tags);
};

}  // namespace Project::Util
