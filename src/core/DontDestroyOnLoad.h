#pragma once
// DontDestroyOnLoad: keeps one copy of its scene object across scene reloads. The object is known by
// its name and sibling index; a copy that a reload brings back again destroys itself.
#include <set>
#include <string>

#include "platform/scene/Scene.h"

namespace TessalySDKSlim {

class DontDestroyOnLoad final : public engine::Component {
    DEFLECT_COMPONENT(DontDestroyOnLoad)
public:
    /// Keys of the objects kept so far.
    static inline std::set<std::string, std::less<>> PersistentGameObjects;

    void Awake() override;
    /// The application quits: nothing is kept any more.
    static void OnApplicationQuit() { PersistentGameObjects.clear(); }

private:
    std::string m_Key;
};

}  // namespace TessalySDKSlim
