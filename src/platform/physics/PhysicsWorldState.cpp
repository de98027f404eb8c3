// The world itself: Bullet's set-up and teardown, the order of one step, gravity and the layer matrix.
#include "platform/physics/PhysicsWorldState.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/text/Text.h"

namespace engine {

namespace {

// Two touching surfaces use the average of their values (Bullet's own rule is the product, which
// makes any surface with bounciness 0 kill every bounce).
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

bool RefuseNonFinite(std::string_view setter, std::initializer_list<float> values) {
    if (std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) return false;
    std::string shown;
    for (float v : values) shown += (shown.empty() ? "" : ", ") + Text::ToText(v);
    Log::Error(std::string(setter) + ": NaN and infinity are refused, got (" + shown + ")");
    return true;
}

PhysicsWorldState::PhysicsWorldState() {
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    LayerRows.fill(~0u);
    World.setGravity(ToBullet(Gravity));
    // Predictive contacts of fast bodies otherwise bounce with restitution 0.
    World.setApplySpeculativeContactRestitution(true);
}

PhysicsWorldState::~PhysicsWorldState() {
    for (PhysicsBody& b : m_Bodies) {
        if (!b.InUse) continue;
        removeFromWorld(b);
        // The components outlive the world: they must not keep ids into it.
        if (auto* rb = dynamic_cast<Rigidbody*>(b.Owner.Get())) rb->m_Body = {};
        for (Collider* c : b.Colliders)
            if (c) c->m_Body = {};
    }
    for (const Ref<Component>& ref : m_Queue) {
        if (auto* rb = dynamic_cast<Rigidbody*>(ref.Get())) rb->m_Queued = false;
        if (auto* c = dynamic_cast<Collider*>(ref.Get())) c->m_Queued = false;
    }
    m_Bodies.clear();  // Bullet objects go before the world that held them
}

void PhysicsWorldState::Step(float seconds) {
    Flush();
    SyncFromTransforms(true);
    World.stepSimulation(seconds, 0);
    ++Steps;
    writeBack();
    collectTouching();
    sweepTriggers();
    buildTouching();
    diff();
    dispatch();
}

void PhysicsWorldState::SetGravity(const Vector3& gravity) {
    Gravity = gravity;
    World.setGravity(ToBullet(gravity));
    // Bullet only updates bodies that are awake; sleeping ones would wake with the old gravity.
    for (PhysicsBody& b : m_Bodies)
        if (b.InWorld && b.Kind == Motion::Dynamic && !(b.Object->getFlags() & BT_DISABLE_WORLD_GRAVITY))
            b.Object->setGravity(ToBullet(gravity));
}

void PhysicsWorldState::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    const std::uint32_t bitA = 1u << a, bitB = 1u << b;
    LayerRows[a] = ignore ? LayerRows[a] & ~bitB : LayerRows[a] | bitB;
    LayerRows[b] = ignore ? LayerRows[b] & ~bitA : LayerRows[b] | bitA;
    for (PhysicsBody& body : m_Bodies)
        if (body.InWorld && (body.Layer == a || body.Layer == b)) applyLayer(body);
}

}  // namespace engine
