// Bodies: slots and ids, building Bullet objects from components, their settings, and leaving.
#include "platform/physics/PhysicsWorldState.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Bullet damps speed by the factor (1 - damping) each second; this makes it e^-drag.
btScalar dampingOf(float drag) { return btScalar(1) - std::exp(-std::max(0.0f, drag)); }

}  // namespace

// ---- slots ----

BodyId PhysicsWorldState::allocate() {
    std::uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_Bodies.size());
        m_Bodies.emplace_back();
    }
    PhysicsBody& b = m_Bodies[index];
    b.InUse = true;
    b.Serial = ++m_NextSerial;
    return {index, b.Generation};
}

void PhysicsWorldState::release(std::uint32_t index) {
    removeFromWorld(m_Bodies[index]);
    m_Bodies[index].Object.reset();  // before the shapes it uses
    PhysicsBody fresh;
    fresh.Generation = m_Bodies[index].Generation + 1;
    m_Bodies[index] = std::move(fresh);
    m_Free.push_back(index);
}

// ---- building ----

template <class T>
void PhysicsWorldState::enqueue(T& component) {
    if (component.m_Queued) return;
    component.m_Queued = true;
    m_Queue.emplace_back(&component);
}

void PhysicsWorldState::RigidbodyEnabled(Rigidbody& rb) { enqueue(rb); }
void PhysicsWorldState::ColliderEnabled(Collider& c) { enqueue(c); }
void PhysicsWorldState::ColliderChanged(Collider& c) { enqueue(c); }

void PhysicsWorldState::Flush() {
    if (m_Flushing || m_Queue.empty()) return;
    m_Flushing = true;
    while (!m_Queue.empty()) {
        m_Batch.swap(m_Queue);
        for (const Ref<Component>& ref : m_Batch) {
            Component* c = ref.Get();
            if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
                rb->m_Queued = false;
                if (rb->m_InSimulation) buildRigidbody(*rb);
            } else if (auto* col = dynamic_cast<Collider*>(c)) {
                col->m_Queued = false;
                if (col->m_InSimulation) placeCollider(*col);
            }
        }
        m_Batch.clear();
    }
    m_Flushing = false;
}

void PhysicsWorldState::AdoptRunning(const Scene& scene) {
    for (Rigidbody* rb : scene.FindObjectsOfType<Rigidbody>())
        if (rb->m_InSimulation) enqueue(*rb);
    for (Collider* c : scene.FindObjectsOfType<Collider>())
        if (c->m_InSimulation) enqueue(*c);
}

Rigidbody* PhysicsWorldState::attachedRigidbody(const Collider& c) const {
    for (Transform* t = &c.GetTransform(); t; t = t->Parent())
        for (const auto& component : t->GetGameObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->m_InSimulation) return rb;
    return nullptr;
}

void PhysicsWorldState::gatherColliders(Transform& t, const Rigidbody& rb, std::vector<Collider*>& solids) {
    const GameObject& go = t.GetGameObject();
    if (&t != &rb.GetTransform())
        for (const auto& component : go.Components())
            if (auto* other = dynamic_cast<Rigidbody*>(component.get()); other && other->m_InSimulation)
                return;  // a rigidbody further down takes its own colliders
    for (const auto& component : go.Components()) {
        auto* c = dynamic_cast<Collider*>(component.get());
        if (!c || !c->m_InSimulation) continue;
        if (c->IsTrigger())
            enqueue(*c);  // triggers keep their own body; it must learn whom it follows
        else
            solids.push_back(c);
    }
    for (Transform* child : t.Children()) gatherColliders(*child, rb, solids);
}

void PhysicsWorldState::placeCollider(Collider& c) {
    Rigidbody* rb = attachedRigidbody(c);
    PhysicsBody* current = Get(c.m_Body);
    if (current && current->Owner == &c && current->Rb != rb) {
        // It follows another rigidbody (or none) from now on, heard by another object: leave, join anew.
        depart(c.m_Body, nullptr);
        c.m_Body = {};
        current = nullptr;
    }
    const bool ownsBody = current && current->Owner == &c;
    if (!c.IsTrigger() && rb) {
        if (ownsBody) {
            depart(c.m_Body, nullptr);
            c.m_Body = {};
        }
        enqueue(*rb);  // it becomes part of the rigidbody's shape
        return;
    }
    if (current && !ownsBody)
        if (Rigidbody* previous = current->Rb) enqueue(*previous);  // it leaves that rigidbody's shape
    if (!ownsBody) c.m_Body = allocate();
    PhysicsBody& b = m_Bodies[c.m_Body.Index];
    b.Owner = &c;
    b.Rb = rb;
    b.Trigger = c.IsTrigger();
    b.Kind = rb ? Motion::Kinematic : Motion::Static;
    b.EventObject = rb ? &rb->GetGameObject() : &c.GetGameObject();
    b.Follow = &c.GetTransform();
    install(c.m_Body.Index, {&c});
    if (m_Bodies[c.m_Body.Index].Shapes.empty()) {  // no valid shape: not simulated
        depart(c.m_Body, nullptr);
        c.m_Body = {};
    }
}

void PhysicsWorldState::buildRigidbody(Rigidbody& rb) {
    std::vector<Collider*> solids;
    gatherColliders(rb.GetTransform(), rb, solids);
    if (!Get(rb.m_Body)) rb.m_Body = allocate();
    for (Collider* c : solids) {
        PhysicsBody* previous = Get(c->m_Body);
        if (previous && c->m_Body != rb.m_Body) {
            if (previous->Owner == c)
                depart(c->m_Body, nullptr);  // it was static until now
            else if (Rigidbody* other = previous->Rb)
                enqueue(*other);
        }
        c->m_Body = rb.m_Body;
    }
    if (!rb.m_InSimulation || !Get(rb.m_Body)) return;  // an exit sent above disabled it
    PhysicsBody& b = m_Bodies[rb.m_Body.Index];
    b.Owner = &rb;
    b.Rb = &rb;
    b.Trigger = false;
    b.Kind = rb.IsKinematic() ? Motion::Kinematic : Motion::Dynamic;
    b.EventObject = &rb.GetGameObject();
    b.Follow = &rb.GetTransform();
    install(rb.m_Body.Index, solids);
}

void PhysicsWorldState::install(std::uint32_t index, const std::vector<Collider*>& colliders) {
    PhysicsBody& b = m_Bodies[index];
    btVector3 velocity(0, 0, 0), angularVelocity(0, 0, 0);
    if (b.InWorld) {
        velocity = b.Object->getLinearVelocity();
        angularVelocity = b.Object->getAngularVelocity();
    } else if (Rigidbody* rb = b.Rb; rb && b.Owner == rb) {
        velocity = ToBullet(rb->m_Velocity);
        angularVelocity = ToBullet(rb->m_AngularVelocity);
    }
    removeFromWorld(b);

    // Shapes in the followed transform's frame (unscaled); a single collider on that very object is
    // used directly, offset by its centre, anything else goes into a compound.
    const Vector3 framePosition = b.Follow->Position();
    const Quaternion frameRotation = b.Follow->Rotation();
    const Quaternion toFrame = glm::inverse(frameRotation);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    b.Colliders.clear();
    b.Offset.setZero();
    std::vector<btTransform> locals;
    for (Collider* c : colliders) {
        const Transform& t = c->GetTransform();
        auto shape = c->CreateShape(glm::abs(t.LossyScale()));
        if (!shape) continue;
        locals.emplace_back(ToBullet(glm::normalize(toFrame * t.Rotation())),
                            ToBullet(toFrame * (t.TransformPoint(c->Center()) - framePosition)));
        shapes.push_back(std::move(shape));
        b.Colliders.emplace_back(c);
    }
    btCollisionShape* root = nullptr;
    if (shapes.size() == 1 && &colliders.front()->GetTransform() == b.Follow) {
        root = shapes.front().get();
        b.Offset = locals.front().getOrigin();
    } else if (!shapes.empty()) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
        for (std::size_t i = 0; i < shapes.size(); ++i) compound->addChildShape(locals[i], shapes[i].get());
        root = compound.get();
        shapes.push_back(std::move(compound));
    } else if (b.Rb) {
        auto empty = std::make_unique<btEmptyShape>();  // a rigidbody without solid colliders still moves
        root = empty.get();
        shapes.push_back(std::move(empty));
    }
    if (!root) {  // nothing to simulate: the caller lets the body go
        b.Object.reset();
        b.Shapes.clear();
        return;
    }
    if (!b.Object) {
        b.Object = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, root));
    } else {
        b.Object->setCollisionShape(root);
    }
    b.Shapes = std::move(shapes);  // the old shapes go now that nothing uses them

    const btTransform pose = bodyPose(b, framePosition, frameRotation);
    b.Object->setWorldTransform(pose);
    b.Object->setInterpolationWorldTransform(pose);
    b.Object->setUserIndex(static_cast<int>(index));
    b.Object->setUserIndex2(static_cast<int>(b.Generation));
    markSynced(b);
    configure(b, velocity, angularVelocity);
}

void PhysicsWorldState::RigidbodySettingsChanged(Rigidbody& rb) {
    PhysicsBody* b = Get(rb.m_Body);
    if (!b || b->Owner != &rb) return;
    btVector3 velocity = b->Object->getLinearVelocity(), angularVelocity = b->Object->getAngularVelocity();
    // A move of the transform not yet seen by a step is kept, not undone by the resync below.
    const Transform& f = *b->Follow;
    const bool moved = movedSinceSync(*b);
    removeFromWorld(*b);
    b->Kind = rb.IsKinematic() ? Motion::Kinematic : Motion::Dynamic;
    if (moved) {
        const btTransform pose = bodyPose(*b, f.Position(), f.Rotation());
        b->Object->setWorldTransform(pose);
        b->Object->setInterpolationWorldTransform(pose);
    }
    markSynced(*b);
    configure(*b, velocity, angularVelocity);
}

void PhysicsWorldState::configure(PhysicsBody& b, const btVector3& velocity, const btVector3& angularVelocity) {
    btRigidBody& o = *b.Object;
    const Rigidbody* rb = b.Rb;
    const bool ownsRigidbody = rb && b.Owner == rb;

    if (b.Kind == Motion::Dynamic) {
        btVector3 inertia(0, 0, 0);
        o.getCollisionShape()->calculateLocalInertia(rb->m_Mass, inertia);
        o.setMassProps(rb->m_Mass, inertia);
    } else {
        o.setMassProps(0, btVector3(0, 0, 0));
    }
    o.updateInertiaTensor();
    // After the mass: a zero mass sets the static flag, which a kinematic body must not keep.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.Kind == Motion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (b.Kind == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setUserIndex3(rb && Get(rb->m_Body) ? static_cast<int>(rb->m_Body.Index) : -1);
    // A trigger that follows a rigidbody never meets that rigidbody's own shape.
    if (b.Ignored) o.setIgnoreCollisionCheck(b.Ignored, false);
    b.Ignored = nullptr;
    if (const PhysicsBody* host = rb && !ownsRigidbody ? Get(rb->m_Body) : nullptr) {
        b.Ignored = host->Object.get();
        o.setIgnoreCollisionCheck(b.Ignored, true);
    }

    const bool gravity = b.Kind == Motion::Dynamic && rb->m_UseGravity;
    o.setFlags(gravity ? o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(gravity ? ToBullet(Gravity) : btVector3(0, 0, 0));

    if (ownsRigidbody) {
        o.setDamping(dampingOf(rb->m_Drag), dampingOf(rb->m_AngularDrag));
        const unsigned k = rb->m_Constraints;
        using namespace RigidbodyConstraints;
        o.setLinearFactor(btVector3(k & k_FreezePositionX ? 0 : 1, k & k_FreezePositionY ? 0 : 1, k & k_FreezePositionZ ? 0 : 1));
        o.setAngularFactor(btVector3(k & k_FreezeRotationX ? 0 : 1, k & k_FreezeRotationY ? 0 : 1, k & k_FreezeRotationZ ? 0 : 1));
        float radius = 0;
        if (rb->m_Detection == CollisionDetection::Continuous && b.Kind == Motion::Dynamic) {
            radius = std::numeric_limits<float>::max();
            for (const Collider* c : b.Colliders)
                if (c) radius = std::min(radius, c->InnerRadius(glm::abs(c->GetTransform().LossyScale())));
            if (b.Colliders.empty()) radius = 0;
        }
        // Sweep once a step moves the body more than its own inner radius (Bullet's CCD threshold).
        o.setCcdMotionThreshold(radius);
        o.setCcdSweptSphereRadius(radius * 0.8f);
    }
    if (!b.Colliders.empty() && b.Colliders.front()) {
        const PhysicMaterial& m = b.Colliders.front()->Material();
        o.setFriction(m.Friction);
        o.setRestitution(m.Bounciness);
    }

    if (b.Kind == Motion::Dynamic) {
        o.setLinearVelocity(velocity);
        o.setAngularVelocity(angularVelocity);
        o.forceActivationState(ACTIVE_TAG);
        o.setDeactivationTime(0);
    } else {
        o.setLinearVelocity(btVector3(0, 0, 0));
        o.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body without this sleeps from the start and never moves again; a static one is
        // put to sleep by Bullet when added.
        o.forceActivationState(b.Kind == Motion::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    addToWorld(b);
}

void PhysicsWorldState::addToWorld(PhysicsBody& b) {
    b.Layer = b.Follow->GetGameObject().Layer();
    World.addRigidBody(b.Object.get(), static_cast<int>(1u << b.Layer), static_cast<int>(LayerRows[b.Layer]));
    b.InWorld = true;
    if (b.Trigger) ++m_TriggerBodies;
}

void PhysicsWorldState::removeFromWorld(PhysicsBody& b) {
    if (!b.InWorld) return;
    World.removeRigidBody(b.Object.get());
    b.InWorld = false;
    if (b.Trigger) --m_TriggerBodies;
}

void PhysicsWorldState::applyLayer(PhysicsBody& b) {
    btBroadphaseProxy* proxy = b.Object->getBroadphaseHandle();
    if (!proxy) return;
    const btVector3 min = proxy->m_aabbMin, max = proxy->m_aabbMax;
    proxy->m_collisionFilterGroup = static_cast<int>(1u << b.Layer);
    proxy->m_collisionFilterMask = static_cast<int>(LayerRows[b.Layer]);
    // Changing the proxy alone keeps the pairs it already has.
    World.refreshBroadphaseProxy(b.Object.get());
    b.Object->activate();
    wakeOverlapping(min, max);
}

// ---- leaving ----

void PhysicsWorldState::RigidbodyDisabled(Rigidbody& rb) {
    rb.m_InSimulation = false;
    rb.m_Velocity = {0, 0, 0};
    rb.m_AngularVelocity = {0, 0, 0};
    if (Get(rb.m_Body)) {
        // Its colliders become static, or join a rigidbody further up; triggers that followed it leave
        // now (their partners hear it through the rigidbody's object) and join again on their own.
        for (Collider* c : rb.GetGameObject().GetComponentsInChildren<Collider>(true)) {
            if (!c->m_InSimulation) continue;
            enqueue(*c);
            if (PhysicsBody* own = Get(c->m_Body); own && own->Owner == c && own->Rb == &rb) {
                depart(c->m_Body, nullptr);
                c->m_Body = {};
            }
        }
        depart(rb.m_Body, nullptr);
    }
    rb.m_Body = {};
}

void PhysicsWorldState::ColliderDisabled(Collider& c) {
    c.m_InSimulation = false;
    if (PhysicsBody* b = Get(c.m_Body)) {
        if (b->Owner == &c) {
            depart(c.m_Body, nullptr);
        } else {
            std::replace(b->Colliders.begin(), b->Colliders.end(), &c, static_cast<Collider*>(nullptr));
            if (Rigidbody* rb = b->Rb) enqueue(*rb);  // before the exits: they may move the records
            depart(c.m_Body, &c);
        }
    }
    c.m_Body = {};
}

void PhysicsWorldState::depart(BodyId id, Collider* member) {
    PhysicsBody* b = Get(id);
    if (!b) return;
    if (!member) b->Leaving = true;
    m_Departures.push_back({id, member});
    if (!m_Dispatching) drainDepartures();
}

}  // namespace engine
