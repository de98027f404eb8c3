#pragma once
// DynamicProps: a prop that scene events can tag "Player" (TagThis); the tag goes back to
// "Untagged" once the prop's body has almost stopped.
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

class DynamicProps final : public engine::Component {
    DEFLECT_COMPONENT(DynamicProps)
public:
    static constexpr float k_RestSpeed = 0.1f;

    /// The first body on the prop or beneath it; found on creation.
    engine::Ref<engine::Rigidbody> Rigidbody;

    /// Tags the prop and its active descendants "Player" until it comes to rest.
    void TagThis();

    void Awake() override;
    void Update() override;

private:
    bool m_IsTagged = false;
};
