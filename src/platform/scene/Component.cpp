#include "platform/scene/Component.h"

#include "platform/scene/ComponentList.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

Component::~Component() {
    // Freed while running (a destruction callback enabled it again): it must not stay listed.
    if (m_Running && m_List) m_List->remove(*this);
}

Transform& Component::GetTransform() const { return m_GameObject->GetTransform(); }

const std::string& Component::Name() const { return m_GameObject->Name(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_GameObject->GetScene().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_GameObject->ActiveInHierarchy(); }

}  // namespace engine
