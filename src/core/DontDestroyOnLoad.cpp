#include "core/DontDestroyOnLoad.h"

#include "platform/assets/Registry.h"
#include "platform/text/Text.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(DontDestroyOnLoad);

namespace {
/// The object's index among its siblings of the loaded scene. Objects kept from an earlier load stay
/// among the roots here, ahead of the reloaded ones, so they are not counted: a reloaded copy gets
/// the index its original had.
int sceneSiblingIndex(const engine::GameObject& go) {
    const engine::Transform& t = go.GetTransform();
    if (t.Parent()) return t.SiblingIndex();
    int index = 0;
    for (const engine::Transform* root : go.GetScene().Roots()) {
        if (root == &t) break;
        if (!root->GetGameObject().IsKeptAcrossReload()) ++index;
    }
    return index;
}
}  // namespace

void DontDestroyOnLoad::Awake() {
    engine::GameObject& go = GetGameObject();
    m_Key = engine::Text::Format("{0}_{1}", {go.Name(), engine::Text::ToText(sceneSiblingIndex(go))});
    if (PersistentGameObjects.insert(m_Key).second)
        go.GetScene().KeepAcrossReload(go);
    else
        go.GetScene().Destroy(go);  // an earlier copy survives already
}

}  // namespace TessalySDKSlim
