#include "platform/physics/PhysicsWorldState.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/log/Log.h"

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

// A point counts as touching when the surfaces meet, or when the solver pushed there (a speculative
// contact that stopped the bodies just short of each other). Points only near each other do not.
bool isTouching(const btManifoldPoint& p) { return p.getDistance() <= 0 || p.getAppliedImpulse() > 0; }

bool isTrigger(const btCollisionObject& o) { return !o.hasContactResponse(); }

bool sameRigidbody(const btCollisionObject& a, const btCollisionObject& b) {
    return a.getUserIndex3() >= 0 && a.getUserIndex3() == b.getUserIndex3();
}

bool layersMatch(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (a.m_collisionFilterGroup & b.m_collisionFilterMask) != 0 &&
           (b.m_collisionFilterGroup & a.m_collisionFilterMask) != 0;
}

constexpr float k_MaxRayLength = 10000;

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
}

// An object whose destruction has begun hears nothing more (its components may already be disabled).
bool isBeingDestroyed(const GameObject& go) {
    for (const Transform* t = &go.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().IsDestroyRequested()) return true;
    return false;
}

// Bullet damps speed by the factor (1 - damping) each second; this makes it e^-drag.
btScalar dampingOf(float drag) { return btScalar(1) - std::exp(-std::max(0.0f, drag)); }

}  // namespace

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

PhysicsBody* PhysicsWorldState::getAny(BodyId id) {
    if (id.Index >= m_Bodies.size()) return nullptr;
    PhysicsBody& b = m_Bodies[id.Index];
    return b.InUse && b.Generation == id.Generation ? &b : nullptr;
}

PhysicsBody* PhysicsWorldState::Get(BodyId id) {
    PhysicsBody* b = getAny(id);
    return b && !b->Leaving ? b : nullptr;
}

PhysicsBody* PhysicsWorldState::BodyOf(const btCollisionObject* object) {
    if (!object || object->getUserIndex() < 0) return nullptr;
    return Get({static_cast<std::uint32_t>(object->getUserIndex()), static_cast<std::uint32_t>(object->getUserIndex2())});
}

Collider* PhysicsWorldState::colliderOf(const PhysicsBody& b, int child) const {
    if (b.Colliders.empty()) return nullptr;
    const std::size_t i = child >= 0 && static_cast<std::size_t>(child) < b.Colliders.size() ? child : 0;
    return b.Colliders[i];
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

void PhysicsWorldState::drainDepartures() {
    m_Dispatching = true;
    for (std::size_t i = 0; i < m_Departures.size(); ++i) {
        const Departure d = m_Departures[i];  // a copy: exits may queue more
        finishDeparture(d);
    }
    m_Departures.clear();
    m_Dispatching = false;
}

void PhysicsWorldState::finishDeparture(const Departure& d) {
    PhysicsBody* b = getAny(d.Body);
    if (!b) return;
    const bool whole = !d.Member;
    if (whole) removeFromWorld(*b);
    const std::uint32_t serial = b->Serial;
    std::vector<Touch> ended;
    std::erase_if(m_Previous, [&](const Touch& t) {
        if (t.Key >> 32 != serial && (t.Key & 0xFFFFFFFFu) != serial) return false;
        ended.push_back(t);
        return true;
    });
    // Both sides get their exit, except components that are disabled, inactive or being destroyed.
    for (const Touch& t : ended) {
        const bool leavingIsA = t.Key >> 32 == serial;
        for (const bool toPartner : {true, false}) {
            PhysicsBody* leaving = getAny(d.Body);
            PhysicsBody* partner = Get(leavingIsA ? t.B : t.A);
            if (!leaving || !leaving->Owner || !partner || !partner->Owner) break;
            const bool receiverIsA = leavingIsA != toPartner;
            if (!(receiverIsA ? t.AnnouncedA : t.AnnouncedB)) continue;
            Collider* gone = whole ? (leavingIsA ? t.ColliderA : t.ColliderB) : d.Member.Get();
            Collider* stays = leavingIsA ? t.ColliderB : t.ColliderA;
            const PhysicsBody& receiver = toPartner ? *partner : *leaving;
            const PhysicsBody& sender = toPartner ? *leaving : *partner;
            Collider* own = toPartner ? stays : gone;
            Collider* other = toPartner ? gone : stays;
            if (!other || isBeingDestroyed(*receiver.EventObject)) continue;
            GameObject& object = *receiver.EventObject;
            if (t.Trigger) {
                sendToObject(object, [&](Component& c) { c.OnTriggerExit(*other); });
            } else {
                Collision collision;
                collision.ThisCollider = own;
                collision.OtherCollider = other;
                collision.OtherRigidbody = sender.Rb;
                collision.OtherObject = sender.EventObject;
                sendToObject(object, [&](Component& c) { c.OnCollisionExit(collision); });
            }
        }
    }
    if (whole) release(d.Body.Index);
}

// ---- stepping ----

btTransform PhysicsWorldState::bodyPose(const PhysicsBody& b, const Vector3& position, const Quaternion& rotation) const {
    const btQuaternion q = ToBullet(rotation);
    return btTransform(q, ToBullet(position) + quatRotate(q, b.Offset));
}

void PhysicsWorldState::teleport(PhysicsBody& b, const btTransform& pose) {
    btRigidBody& o = *b.Object;
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    const btVector3 oldMin = proxy->m_aabbMin, oldMax = proxy->m_aabbMax;
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);  // both: a jump, not a motion with a velocity
    World.updateSingleAabb(&o);
    if (b.Kind == Motion::Dynamic) {
        o.activate(true);
    } else {
        // What rested on it at the old place, or lies at the new one, must notice.
        wakeOverlapping(oldMin, oldMax);
        wakeOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
    }
}

void PhysicsWorldState::wakeOverlapping(const btVector3& min, const btVector3& max) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    Broadphase.aabbTest(min, max, waker);
}

void PhysicsWorldState::markSynced(PhysicsBody& b) {
    const Transform& f = *b.Follow;
    b.SyncedPosition = b.Kind == Motion::Dynamic ? f.LocalPosition() : f.Position();
    b.SyncedRotation = b.Kind == Motion::Dynamic ? f.LocalRotation() : f.Rotation();
}

bool PhysicsWorldState::movedSinceSync(const PhysicsBody& b) {
    const Transform& f = *b.Follow;
    if (b.Kind == Motion::Dynamic) return f.LocalPosition() != b.SyncedPosition || f.LocalRotation() != b.SyncedRotation;
    return f.Position() != b.SyncedPosition || f.Rotation() != b.SyncedRotation;
}

void PhysicsWorldState::SyncFromTransforms(bool beforeStep) {
    for (PhysicsBody& b : m_Bodies) {
        if (!b.InWorld || b.Leaving) continue;
        btRigidBody& o = *b.Object;
        const Transform& f = *b.Follow;
        if (const int layer = f.GetGameObject().Layer(); layer != b.Layer) {
            b.Layer = layer;
            applyLayer(b);
        }
        if (b.Kind == Motion::Dynamic) {
            if (movedSinceSync(b)) {
                markSynced(b);
                teleport(b, bodyPose(b, f.Position(), f.Rotation()));
            }
            if (beforeStep) {
                b.WasActive = o.isActive();
                b.PreviousVelocity = o.getLinearVelocity();
                if (m_TriggerBodies > 0) b.PreviousPose = o.getWorldTransform();  // for the trigger sweep
            }
            continue;
        }
        const Vector3 position = f.Position();
        const Quaternion rotation = f.Rotation();
        if (position == b.SyncedPosition && rotation == b.SyncedRotation) continue;
        b.SyncedPosition = position;
        b.SyncedRotation = rotation;
        const btTransform pose = bodyPose(b, position, rotation);
        if (b.Kind == Motion::Kinematic) {
            // Only the world transform: Bullet derives the velocity from the last pose to this one.
            // The bounds now, for queries and for fast bodies' sweeps early in the step.
            o.setWorldTransform(pose);
            World.updateSingleAabb(&o);
        } else {
            teleport(b, pose);
        }
    }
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

void PhysicsWorldState::writeBack() {
    // Into the parent's frame directly (no matrix inverse), reading each parent's pose once for a
    // run of bodies that share it: balls are usually all children of their level's root.
    const Transform* parent = nullptr;
    Quaternion toParent{1, 0, 0, 0};
    Vector3 parentPosition{0, 0, 0}, parentScale{1, 1, 1};
    for (PhysicsBody& b : m_Bodies) {
        if (!b.InWorld || b.Leaving || b.Kind != Motion::Dynamic) continue;
        const btRigidBody& o = *b.Object;
        if (!b.WasActive && !o.isActive()) continue;
        const btTransform& t = o.getWorldTransform();
        const btQuaternion q = t.getRotation();
        const Quaternion rotation = FromBullet(q);
        const Vector3 position = FromBullet(b.Offset.isZero() ? t.getOrigin() : t.getOrigin() - quatRotate(q, b.Offset));
        Transform& f = *b.Follow;
        if (f.Parent() != parent) {
            parent = f.Parent();
            if (parent) {
                toParent = glm::conjugate(parent->Rotation());
                parentPosition = parent->Position();
                parentScale = parent->LossyScale();
            }
        }
        if (parent) {
            const Vector3 local = toParent * (position - parentPosition);
            f.SetLocalRotation(glm::normalize(toParent * rotation));
            f.SetLocalPosition({parentScale.x != 0 ? local.x / parentScale.x : 0,
                                parentScale.y != 0 ? local.y / parentScale.y : 0,
                                parentScale.z != 0 ? local.z / parentScale.z : 0});
        } else {
            f.SetLocalRotation(rotation);
            f.SetLocalPosition(position);
        }
        if (f.ChildCount() > 0) parent = nullptr;  // it may be the parent of the next: read again
        b.SyncedPosition = f.LocalPosition();
        b.SyncedRotation = f.LocalRotation();
    }
}

void PhysicsWorldState::collectTouching() {
    m_Found.clear();
    m_Contacts.clear();
    const int manifolds = Dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = Dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const PhysicsBody* b0 = BodyOf(m->getBody0());
        const PhysicsBody* b1 = BodyOf(m->getBody1());
        if (!b0 || !b1) continue;
        // Two static or kinematic bodies pair up too (their layers allow it), but only triggers report.
        if (!b0->Trigger && !b1->Trigger && b0->Kind != Motion::Dynamic && b1->Kind != Motion::Dynamic) continue;
        if (sameRigidbody(*m->getBody0(), *m->getBody1())) continue;  // a manifold from before it followed
        // Side A is the body with the lower serial; points are kept as A sees them.
        const bool swapped = b0->Serial > b1->Serial;
        const PhysicsBody& a = swapped ? *b1 : *b0;
        const PhysicsBody& b = swapped ? *b0 : *b1;
        const auto begin = static_cast<std::uint32_t>(m_Contacts.size());
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            if (!isTouching(point)) continue;
            const Vector3 normal = FromBullet(point.m_normalWorldOnB);  // from body 1 towards body 0
            m_Contacts.push_back({FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                                  swapped ? -normal : normal, point.getDistance(),
                                  colliderOf(a, swapped ? point.m_index1 : point.m_index0),
                                  colliderOf(b, swapped ? point.m_index0 : point.m_index1)});
        }
        const auto count = static_cast<std::uint32_t>(m_Contacts.size()) - begin;
        if (count == 0) continue;
        const BodyId id0{static_cast<std::uint32_t>(m->getBody0()->getUserIndex()), b0->Generation};
        const BodyId id1{static_cast<std::uint32_t>(m->getBody1()->getUserIndex()), b1->Generation};
        const ContactPoint& first = m_Contacts[begin];
        m_Found.push_back({pairKey(b0->Serial, b1->Serial), swapped ? id1 : id0, swapped ? id0 : id1, begin, count,
                           first.ThisCollider, first.OtherCollider, b0->Trigger || b1->Trigger});
    }
}

void PhysicsWorldState::sweepTriggers() {
    // Bullet's own sweep ignores objects without contact response, so a fast body could pass a thin
    // trigger between two steps: sweep its shape from the last pose to this one against triggers.
    if (m_TriggerBodies == 0) return;
    struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
        const btCollisionObject* Self;
        std::vector<const btCollisionObject*>* Hits;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return isTrigger(o) && layersMatch(*proxy, *Self->getBroadphaseHandle()) && !sameRigidbody(o, *Self);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            Hits->push_back(r.m_hitCollisionObject);
            return 1;  // leaves the closest fraction at 1, so every trigger along the way is reported
        }
    };
    std::vector<const btCollisionObject*> hits;
    for (std::uint32_t i = 0; i < m_Bodies.size(); ++i) {
        PhysicsBody& b = m_Bodies[i];
        if (!b.InWorld || b.Leaving || b.Kind != Motion::Dynamic) continue;
        const btRigidBody& o = *b.Object;
        const btCollisionShape* shape = o.getCollisionShape();
        if (o.getCcdMotionThreshold() <= 0 || !shape->isConvex()) continue;
        const btTransform& to = o.getWorldTransform();
        if ((to.getOrigin() - b.PreviousPose.getOrigin()).length2() <= o.getCcdSquareMotionThreshold()) continue;
        hits.clear();
        TriggerSweep sweep;
        sweep.Self = &o;
        sweep.Hits = &hits;
        World.convexSweepTest(static_cast<const btConvexShape*>(shape), b.PreviousPose, to, sweep);
        for (const btCollisionObject* hit : hits) {
            const PhysicsBody* t = BodyOf(hit);
            if (!t) continue;
            const BodyId self{i, b.Generation};
            const BodyId other{static_cast<std::uint32_t>(hit->getUserIndex()), t->Generation};
            const bool swapped = b.Serial > t->Serial;
            Collider* mine = colliderOf(b, 0);
            Collider* theirs = colliderOf(*t, 0);
            m_Found.push_back({pairKey(b.Serial, t->Serial), swapped ? other : self, swapped ? self : other, 0, 0,
                               swapped ? theirs : mine, swapped ? mine : theirs, true});
        }
    }
}

void PhysicsWorldState::buildTouching() {
    // Sorted through small (key, index) pairs, cheaper to move than the records; the index keeps
    // manifolds of one pair in the dispatcher's order.
    m_Order.clear();
    for (std::uint32_t i = 0; i < m_Found.size(); ++i) m_Order.emplace_back(m_Found[i].Key, i);
    std::sort(m_Order.begin(), m_Order.end());
    m_Touching.clear();
    for (std::size_t i = 0; i < m_Order.size();) {
        std::size_t j = i + 1;
        while (j < m_Order.size() && m_Order[j].first == m_Order[i].first) ++j;
        Touch t = m_Found[m_Order[i].second];
        if (j - i > 1) {
            // Several manifolds for one pair (a compound, a predictive contact): one block of points.
            t.ContactBegin = static_cast<std::uint32_t>(m_Contacts.size());
            for (std::size_t k = i; k < j; ++k) {
                const Touch& part = m_Found[m_Order[k].second];
                for (std::uint32_t c = part.ContactBegin; c < part.ContactBegin + part.ContactCount; ++c)
                    m_Contacts.push_back(m_Contacts[c]);
            }
            t.ContactCount = static_cast<std::uint32_t>(m_Contacts.size()) - t.ContactBegin;
        }
        m_Touching.push_back(t);
        i = j;
    }
}

void PhysicsWorldState::diff() {
    m_Events.clear();
    auto less = [](const Touch& a, const Touch& b) { return a.Key < b.Key; };
    std::size_t i = 0, j = 0;
    while (i < m_Previous.size() || j < m_Touching.size()) {
        if (j == m_Touching.size() || (i < m_Previous.size() && less(m_Previous[i], m_Touching[j]))) {
            m_Events.push_back({Phase::Exit, static_cast<std::uint32_t>(i++)});
        } else if (i == m_Previous.size() || less(m_Touching[j], m_Previous[i])) {
            m_Events.push_back({Phase::Enter, static_cast<std::uint32_t>(j++)});
        } else {
            m_Touching[j].AnnouncedA = m_Previous[i].AnnouncedA;
            m_Touching[j].AnnouncedB = m_Previous[i].AnnouncedB;
            m_Events.push_back({Phase::Stay, static_cast<std::uint32_t>(j++)});
            ++i;
        }
    }
}

void PhysicsWorldState::dispatch() {
    m_Dispatching = true;
    for (const Event& e : m_Events) {
        Touch& t = e.Kind == Phase::Exit ? m_Previous[e.Index] : m_Touching[e.Index];
        deliver(e.Kind, t, true);
        deliver(e.Kind, t, false);
    }
    m_Dispatching = false;
    std::swap(m_Previous, m_Touching);
    drainDepartures();
}

btVector3 PhysicsWorldState::velocityBefore(const PhysicsBody& b) const {
    switch (b.Kind) {
        case Motion::Dynamic: return b.PreviousVelocity;
        case Motion::Kinematic: return b.Object->getLinearVelocity();
        case Motion::Static: break;
    }
    return {0, 0, 0};
}

const std::vector<Component*>& PhysicsWorldState::listeners(PhysicsBody& b) {
    // The object's components other than physics ones (floors and walls often have none), looked at
    // again once a step: by then any change shows in the count or in the newest component (always
    // the last). A component added during this step's callbacks hears from the next step on.
    if (b.ListenerStep == Steps) return b.Listeners;
    b.ListenerStep = Steps;
    const auto& components = b.EventObject->Components();
    const std::uint64_t lastId = components.back()->InstanceId();
    if (components.size() == b.ListenerCheck && lastId == b.ListenerLastId) return b.Listeners;
    b.ListenerCheck = components.size();
    b.ListenerLastId = lastId;
    b.Listeners.clear();
    for (const auto& c : components)
        if (c.get() != &b.EventObject->GetTransform() && !dynamic_cast<const Collider*>(c.get()) &&
            !dynamic_cast<const Rigidbody*>(c.get()))
            b.Listeners.push_back(c.get());
    return b.Listeners;
}

void PhysicsWorldState::deliver(Phase phase, Touch& t, bool sideA) {
    // A side skipped at enter (its partner left inside an earlier callback) gets no exit either.
    bool& announced = sideA ? t.AnnouncedA : t.AnnouncedB;
    if (phase == Phase::Exit && !announced) return;
    if (phase == Phase::Stay && !announced) phase = Phase::Enter;
    PhysicsBody* self = Get(sideA ? t.A : t.B);
    const PhysicsBody* other = Get(sideA ? t.B : t.A);
    if (!self || !other || !self->Owner || !other->Owner) return;
    announced = phase != Phase::Exit;
    // A copy: a callback may add bodies, and the records can move.
    m_Receivers = listeners(*self);
    if (m_Receivers.empty()) return;
    Collider* otherCollider = sideA ? t.ColliderB : t.ColliderA;
    if (t.Trigger) {
        if (!otherCollider) return;
        sendToReceivers([&](Component& c) {
            if (phase == Phase::Enter) c.OnTriggerEnter(*otherCollider);
            if (phase == Phase::Stay) c.OnTriggerStay(*otherCollider);
            if (phase == Phase::Exit) c.OnTriggerExit(*otherCollider);
        });
        return;
    }
    Collision collision;
    collision.ThisCollider = sideA ? t.ColliderA : t.ColliderB;
    collision.OtherCollider = otherCollider;
    collision.OtherRigidbody = other->Rb;
    collision.OtherObject = other->EventObject;
    if (phase != Phase::Exit) {
        if (sideA) {
            collision.Contacts = std::span<const ContactPoint>(m_Contacts.data() + t.ContactBegin, t.ContactCount);
        } else {
            m_View.clear();
            for (std::uint32_t k = t.ContactBegin; k < t.ContactBegin + t.ContactCount; ++k) {
                const ContactPoint& p = m_Contacts[k];
                m_View.push_back({p.Point, -p.Normal, p.Separation, p.OtherCollider, p.ThisCollider});
            }
            collision.Contacts = m_View;
        }
        collision.RelativeVelocity = FromBullet(velocityBefore(*other) - velocityBefore(*self));
    }
    sendToReceivers([&](Component& c) {
        if (phase == Phase::Enter) c.OnCollisionEnter(collision);
        if (phase == Phase::Stay) c.OnCollisionStay(collision);
        if (phase == Phase::Exit) c.OnCollisionExit(collision);
    });
}

template <class Call>
void PhysicsWorldState::sendToReceivers(Call&& call) {
    for (Component* c : m_Receivers)
        if (c->IsActiveAndEnabled()) call(*c);
}

template <class Call>
void PhysicsWorldState::sendToObject(GameObject& object, Call&& call) {
    // By index: a callback may add components to this very object.
    const auto& components = object.Components();
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c != &object.GetTransform() && c->IsActiveAndEnabled()) call(*c);
    }
}

// ---- world settings ----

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

// ---- queries ----

std::vector<Collider*> PhysicsWorldState::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                     const Quaternion& rotation, std::uint32_t layerMask) {
    Flush();
    SyncFromTransforms(false);
    btBoxShape box(ToBullet(glm::abs(halfExtents)));
    box.setMargin(0);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(ToBullet(rotation), ToBullet(center)));

    struct Hit {
        std::uint32_t Serial;
        int Child;
        Collider* Target;
        bool operator<(const Hit& o) const { return std::tie(Serial, Child) < std::tie(o.Serial, o.Child); }
        bool operator==(const Hit& o) const { return Serial == o.Serial && Child == o.Child; }
    };
    struct Overlaps final : btCollisionWorld::ContactResultCallback {
        PhysicsWorldState* State;
        const btCollisionObject* Probe;
        std::uint32_t Mask;
        std::vector<Hit> Hits;
        // Only the mask against the object's layer; the default also tests the probe's group.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & Mask) != 0;
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (point.getDistance() > 0) return 0;  // near, not inside
            const bool probeFirst = w0->getCollisionObject() == Probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            if (const PhysicsBody* b = State->BodyOf(other))
                if (Collider* c = State->colliderOf(*b, probeFirst ? index1 : index0)) Hits.push_back({b->Serial, probeFirst ? index1 : index0, c});
            return 0;
        }
    } overlaps;
    overlaps.State = this;
    overlaps.Probe = &probe;
    overlaps.Mask = layerMask;
    World.contactTest(&probe, overlaps);

    std::sort(overlaps.Hits.begin(), overlaps.Hits.end());
    overlaps.Hits.erase(std::unique(overlaps.Hits.begin(), overlaps.Hits.end()), overlaps.Hits.end());
    std::vector<Collider*> result;
    for (const Hit& h : overlaps.Hits)
        if (std::find(result.begin(), result.end(), h.Target) == result.end()) result.push_back(h.Target);
    return result;
}

std::optional<RaycastHit> PhysicsWorldState::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    const float directionLength = glm::length(ray.Direction);
    if (!(directionLength > 0) || !(maxDistance > 0)) return std::nullopt;
    Flush();
    SyncFromTransforms(false);
    const float length = std::min(maxDistance, k_MaxRayLength);
    const btVector3 from = ToBullet(ray.Origin);
    const btVector3 to = ToBullet(ray.Origin + ray.Direction / directionLength * length);

    struct Closest final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        PhysicsWorldState* State = nullptr;
        std::uint32_t Mask = 0;
        int Child = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & Mask) != 0 &&
                   State->BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound, Bullet passes the child index as the triangle index.
            Child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } closest(from, to);
    closest.State = this;
    closest.Mask = layerMask;
    World.rayTest(from, to, closest);
    if (!closest.hasHit()) return std::nullopt;
    const PhysicsBody* b = BodyOf(closest.m_collisionObject);
    Collider* c = b ? colliderOf(*b, b->Colliders.size() > 1 ? closest.Child : 0) : nullptr;
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.HitCollider = c;
    hit.HitRigidbody = b->Rb;
    hit.Point = FromBullet(closest.m_hitPointWorld);
    hit.Normal = glm::normalize(FromBullet(closest.m_hitNormalWorld));
    hit.Distance = closest.m_closestHitFraction * length;
    return hit;
}

Collider* PhysicsWorldState::PressAt(const Ray& ray) {
    const std::optional<RaycastHit> hit = Raycast(ray, k_MaxRayLength, Physics::k_AllLayers);
    if (!hit) return nullptr;
    GameObject& target = hit->HitRigidbody ? hit->HitRigidbody->GetGameObject() : hit->HitCollider->GetGameObject();
    sendToObject(target, [](Component& c) { c.OnPressed(); });
    return hit->HitCollider;
}

}  // namespace engine
