#include "gameplay/RigidbodyMouseDetector.h"

#include "platform/assets/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace Project {

DEFLECT_REGISTER_COMPONENT(RigidbodyMouseDetector);

void RigidbodyMouseDetector::Awake() {
    // Kinematic, so the cannon stays where the level puts it and only presses reach it.
    if (auto* body = GetGameObject().GetComponentInChildren<engine::Rigidbody>()) body->SetKinematic(true);
}

}  // namespace Project
