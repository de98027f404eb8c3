// Queries: overlap boxes, rays and presses.
#include "platform/physics/PhysicsWorldState.h"

#include <algorithm>
#include <tuple>

namespace engine {

namespace {

// Also turns an infinite maxDistance into a finite end point, and is the full reach of PressAt.
constexpr float k_MaxRayLength = 10000;

}  // namespace

// Builds a temporary box object that is never added to the world and lets Bullet's contact test
// report what it meets. The result is ordered by body serial, then child index, not by the order
// in which Bullet finds the pairs.
std::vector<Collider*> PhysicsWorldState::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                     const Quaternion& rotation, std::uint32_t layerMask) {
    // Transforms may have moved since the last step, so their poses go to Bullet first. The false
    // keeps the velocities and poses recorded before the step as they are.
    Flush();
    SyncFromTransforms(false);
    // A negative half extent counts by its size: (-1, 2, 3) gives the same box as (1, 2, 3).
    btBoxShape box(ToBullet(glm::abs(halfExtents)));
    box.setMargin(0);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(ToBullet(rotation), ToBullet(center)));

    // Target takes no part in the comparisons: serial and child alone decide what counts as the
    // same hit.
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
            // Bullet may pass the probe on either side. If it is w1, the body is w0 and its child
            // index is index0.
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

    // One pair can report several contact points, each adding an equal hit. Sorting puts them side
    // by side, which std::unique needs to drop the repeats.
    std::sort(overlaps.Hits.begin(), overlaps.Hits.end());
    overlaps.Hits.erase(std::unique(overlaps.Hits.begin(), overlaps.Hits.end()), overlaps.Hits.end());
    std::vector<Collider*> result;
    // Hits such as (7, 0) and (7, 3) can still name the same collider, so it is listed once, at
    // its first place.
    for (const Hit& h : overlaps.Hits)
        if (std::find(result.begin(), result.end(), h.Target) == result.end()) result.push_back(h.Target);
    return result;
}

std::optional<RaycastHit> PhysicsWorldState::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    const float directionLength = glm::length(ray.Direction);
    // Written as negations so that NaN is refused along with zero and negative values. A zero
    // direction would divide by zero below.
    if (!(directionLength > 0) || !(maxDistance > 0)) return std::nullopt;
    Flush();
    SyncFromTransforms(false);
    const float length = std::min(maxDistance, k_MaxRayLength);
    const btVector3 from = ToBullet(ray.Origin);
    // The direction is normalized here, so distances don't depend on its length: direction (0, 0,
    // 2) with length 5 ends 5 units away, not 10.
    const btVector3 to = ToBullet(ray.Origin + ray.Direction / directionLength * length);

    struct Closest final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        PhysicsWorldState* State = nullptr;
        std::uint32_t Mask = 0;
        int Child = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Objects without a body are skipped here, not after the test, so they can't hide a
            // collider behind them. Triggers are not filtered out and can be the hit.
            return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & Mask) != 0 &&
                   State->BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound, Bullet passes the child index as the triangle index.
            Child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            // The base class expects each reported hit to be no farther than the last, so Child
            // ends up belonging to the closest one.
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } closest(from, to);
    closest.State = this;
    closest.Mask = layerMask;
    World.rayTest(from, to, closest);
    if (!closest.hasHit()) return std::nullopt;
    const PhysicsBody* b = BodyOf(closest.m_collisionObject);
    // With a single collider the index may be a triangle of its shape and not a child, so 0 is
    // used.
    Collider* c = b ? colliderOf(*b, b->Colliders.size() > 1 ? closest.Child : 0) : nullptr;
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.HitCollider = c;
    hit.HitRigidbody = b->Rb;
    hit.Point = FromBullet(closest.m_hitPointWorld);
    hit.Normal = glm::normalize(FromBullet(closest.m_hitNormalWorld));
    // The fraction runs from 0 at the origin to 1 at the capped length: 0.25 of a 20 unit ray is
    // 5.
    hit.Distance = closest.m_closestHitFraction * length;
    return hit;
}

Collider* PhysicsWorldState::PressAt(const Ray& ray) {
    const std::optional<RaycastHit> hit = Raycast(ray, k_MaxRayLength, Physics::k_AllLayers);
    if (!hit) return nullptr;
    // A collider that belongs to a rigidbody passes the press to the rigidbody's object, yet the
    // caller still gets the collider itself.
    GameObject& target = hit->HitRigidbody ? hit->HitRigidbody->GetGameObject() : hit->HitCollider->GetGameObject();
    sendToObject(target, [](Component& c) { c.OnPressed(); });
    return hit->HitCollider;
}

}  // namespace engine
