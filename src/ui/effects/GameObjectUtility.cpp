#include "ui/effects/GameObjectUtility.h"

#include <string>

#include "platform/scene/Scene.h"

namespace Project::Util {

// ---- scene-object helpers ----

namespace {
template <class Apply>
void forObjectAndActiveDescendants(engine::GameObject& gameObject, Apply apply) {
    apply(gameObject);
    for (engine::Transform* t : gameObject.GetComponentsInChildren<engine::Transform>())
        if (&t->GetGameObject() != &gameObject) apply(t->GetGameObject());
}
}  // namespace

void GameObjectUtility::SetLayer(engine::GameObject& gameObject, int eLayers) {
    forObjectAndActiveDescendants(gameObject, [eLayers](engine::GameObject& go) { go.SetLayer(eLayers); });
}

void GameObjectUtility::SetTag(engine::GameObject& gameObject, std::string_view tags) {
    forObjectAndActiveDescendants(gameObject, [tags](engine::GameObject& go) { go.SetTag(std::string(tags)); });
}

}  // namespace Project::Util
