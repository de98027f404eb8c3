#pragma once
// CollisionCallback: relays its object's contact and trigger callbacks to callback lists, so code
// elsewhere (the launcher, for its balls) can listen without a component of its own on the object.
#include "core/CallbackList.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace Project::Util {

using CollisionEvent = TessalySDKSlim::CallbackList<const engine::Collision&>;
using TriggerEvent = TessalySDKSlim::CallbackList<engine::Collider&>;

class CollisionCallback final : public engine::Component {
    DEFLECT_COMPONENT(CollisionCallback)
public:
    CollisionEvent onCollisionEnter;
    CollisionEvent onCollisionStay;
    CollisionEvent onCollisionExit;
    TriggerEvent onTriggerEnter;
    TriggerEvent onTriggerStay;
    TriggerEvent onTriggerExit;

    void OnCollisionEnter(const engine::Collision& c) override { onCollisionEnter.Raise(c); }
    void OnCollisionStay(const engine::Collision& c) override { onCollisionStay.Raise(c); }
    void OnCollisionExit(const engine::Collision& c) override { onCollisionExit.Raise(c); }
    void OnTriggerEnter(engine::Collider& other) override { onTriggerEnter.Raise(other); }
    void OnTriggerStay(engine::Collider& other) override { onTriggerStay.Raise(other); }
    void OnTriggerExit(engine::Collider& other) override { onTriggerExit.Raise(other); }
};

}  // namespace Project::Util
