#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }

const std::string& Component::Name() const { return m_GameObject->Name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_GameObject->GetScene().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_GameObject->ActiveInHierarchy(); }

}  // namespace engine
