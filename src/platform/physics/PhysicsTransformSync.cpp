// Transforms and Bullet poses: bodies go to their transforms before a step, and dynamic bodies
// write their poses back after it.
#include "platform/physics/PhysicsWorldState.h"

namespace engine {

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

}  // namespace engine
