/*
 * Limits layers to 0 to 31, finds the active state by walking up the parents, and hands activation
 * changes to the scene, which runs the callbacks.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

namespace engine {

void GameObject::SetLayer(int layer) {
    if (layer >= 0 && layer < 32) m_Layer = layer;
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = m_Transform; t; t = t->Parent())
        if (!t->GetGameObject().m_ActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == m_ActiveSelf) return;
    m_Scene->SetObjectActive(*this, active);
}

}  // namespace engine
