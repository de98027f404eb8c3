/*
 * Lends a prop's hierarchy a tag and polls the body's speed to take it back.
 */
#include "gameplay/DynamicProps.h"

#include "platform/assets/Registry.h"
#include "ui/effects/GameObjectUtility.h"

DEFLECT_REGISTER_COMPONENT(DynamicProps);

void DynamicProps::Awake() { Rigidbody = GetGameObject().GetComponentInChildren<engine::Rigidbody>(); }

void DynamicProps::TagThis() {
    m_IsTagged = true;
    Project::Util::GameObjectUtility::SetTag(GetGameObject(), "Player");
}

void DynamicProps::Update() {
    if (!m_IsTagged || !Rigidbody) return;
    // A prop tagged while its body is slower than 0.1 loses the tag on its next update.
    if (glm::length(Rigidbody->Velocity()) >= k_RestSpeed) return;
    m_IsTagged = false;
    Project::Util::GameObjectUtility::SetTag(GetGameObject(), "Untagged");
}
