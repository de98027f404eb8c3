// Contacts and events: the touching pairs of a step, their enter, stay and exit calls, and the
// exits owed when a body leaves.
#include "platform/physics/PhysicsWorldState.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

namespace engine {

namespace {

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

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
}

// An object whose destruction has begun hears nothing more (its components may already be disabled).
bool isBeingDestroyed(const GameObject& go) {
    for (const Transform* t = &go.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().IsDestroyRequested()) return true;
    return false;
}

}  // namespace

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
        // Braces, not emplace_back's parentheses: clang 14 cannot build an aggregate from them.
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
            m_Found.push_back({pairKey(b.Serial, t->Serial), swapped ? other : self, swapped ? self : other, 0u, 0u,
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
        m_Touching.push_back(m_Found[m_Order[i].second]);
        if (j - i > 1) {
            Touch& t = m_Touching.back();
            // Several manifolds for one pair (a compound, a predictive contact): one block of points.
            t.ContactBegin = static_cast<std::uint32_t>(m_Contacts.size());
            for (std::size_t k = i; k < j; ++k) {
                const Touch& part = m_Found[m_Order[k].second];
                for (std::uint32_t c = part.ContactBegin; c < part.ContactBegin + part.ContactCount; ++c)
                    m_Contacts.push_back(m_Contacts[c]);
            }
            t.ContactCount = static_cast<std::uint32_t>(m_Contacts.size()) - t.ContactBegin;
        }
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
    // A callback may add bodies and move the records, but not this list's storage: it changes only
    // when the next step looks again, and a body that leaves inside a callback is freed after them.
    const std::span<Component* const> receivers = listeners(*self);
    if (receivers.empty()) return;
    Collider* otherCollider = sideA ? t.ColliderB : t.ColliderA;
    if (t.Trigger) {
        if (!otherCollider) return;
        sendToReceivers(receivers, [&](Component& c) {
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
    sendToReceivers(receivers, [&](Component& c) {
        if (phase == Phase::Enter) c.OnCollisionEnter(collision);
        if (phase == Phase::Stay) c.OnCollisionStay(collision);
        if (phase == Phase::Exit) c.OnCollisionExit(collision);
    });
}

template <class Call>
void PhysicsWorldState::sendToReceivers(std::span<Component* const> receivers, Call&& call) {
    for (Component* c : receivers)
        if (c->IsActiveAndEnabled()) call(*c);
}

// ---- exits of bodies that leave ----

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

}  // namespace engine
