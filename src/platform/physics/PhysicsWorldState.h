#pragma once
// Internal to the physics layer: the Bullet objects behind PhysicsWorld and the bookkeeping that maps
// them to components. Only the physics .cpp files include this header. The work is spread by topic:
// PhysicsBodies.cpp (slots, building, settings, leaving), PhysicsTransformSync.cpp (transforms to
// bodies before a step, poses back after it), PhysicsContacts.cpp (pairs, enter, stay and exit
// calls), PhysicsQueries.cpp (overlaps, rays, presses), PhysicsWorldState.cpp (the world and a step).
//
// Bodies live in slots; a BodyId is a slot plus its generation, and Bullet objects carry both in their
// user indices, so a stale id or a removed object is recognised instead of followed. Each body also
// gets a serial number when it joins; contact pairs are keyed and ordered by serials.
// Components never build Bullet objects themselves: enabling or changing one queues it, and the queue
// is flushed before the next step, query or body access. Removals that happen inside callbacks are
// queued as departures and finished right after the callbacks.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

namespace engine {

inline btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBullet(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// True, with an error line naming the setter, when a number from outside is NaN or infinite: the
/// caller then ignores the call and keeps its state (such a number would spread through the solver).
bool RefuseNonFinite(std::string_view setter, std::initializer_list<float> values);

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

/// One Bullet object: a rigidbody with its solid colliders, or one static or trigger collider (a
/// trigger under a rigidbody follows it as a kinematic object).
struct PhysicsBody {
    // Laid out by use, a cache line each: what every pass over the bodies and pairs reads, the poses
    // a step syncs, what callbacks need, then the rest.
    std::vector<std::unique_ptr<btCollisionShape>> Shapes;  // before Object: freed after it
    std::unique_ptr<btRigidBody> Object;
    std::uint32_t Generation = 1;
    bool InUse = false;
    bool InWorld = false;
    bool Leaving = false;  // departure queued: no more callbacks
    bool Trigger = false;
    bool WasActive = false;
    Motion Kind = Motion::Static;
    int Layer = 0;
    std::uint32_t Serial = 0;  // joining order; pairs are keyed by the two serials
    // Raw pointers stay valid while the body is not leaving: a component that leaves the simulation
    // marks the body leaving, or takes itself out of it, before it can be destroyed.
    Transform* Follow = nullptr;  // the pose is read from and written to it

    btVector3 PreviousVelocity{0, 0, 0};
    btVector3 Offset{0, 0, 0};  // body origin in the followed transform's frame
    // The followed transform's pose when last synced: local for dynamic bodies (whose pose the step
    // writes), world for the others (which follow their transform wherever its parents take it).
    Vector3 SyncedPosition{0, 0, 0};
    Quaternion SyncedRotation{1, 0, 0, 0};

    Rigidbody* Rb = nullptr;            // the rigidbody it moves with
    GameObject* EventObject = nullptr;  // receives the callbacks
    std::int64_t ListenerStep = -1;
    std::vector<Component*> Listeners;  // its object's components other than physics ones
    Ref<Component> Owner;  // the Rigidbody, or the Collider of an own body (checked when leaving)

    std::vector<Collider*> Colliders;   // in compound child order; nullptr for one gone until the rebuild
    std::size_t ListenerCheck = ~std::size_t(0);  // component count when Listeners was found
    std::uint64_t ListenerLastId = 0;
    const btCollisionObject* Ignored = nullptr;  // a following trigger's rigidbody, which it never meets
    btTransform PreviousPose = btTransform::getIdentity();
};

struct PhysicsWorldState {
    PhysicsWorldState();
    ~PhysicsWorldState();
    PhysicsWorldState(const PhysicsWorldState&) = delete;
    PhysicsWorldState& operator=(const PhysicsWorldState&) = delete;

    /// The state of the world alive now, or nullptr when there is none.
    static PhysicsWorldState* Current();

    // ---- components ----
    /// Queues the components that were enabled before the world existed.
    void AdoptRunning(const Scene& scene);
    void RigidbodyEnabled(Rigidbody& rb);
    void RigidbodyDisabled(Rigidbody& rb);
    /// Mass, kind, gravity, drag, constraints or detection mode changed.
    void RigidbodySettingsChanged(Rigidbody& rb);
    void ColliderEnabled(Collider& c);
    void ColliderDisabled(Collider& c);
    void ColliderChanged(Collider& c);
    /// Builds what is queued.
    void Flush();
    /// The live body of an id, or nullptr (stale, or leaving).
    PhysicsBody* Get(BodyId id);

    // ---- world ----
    void SetGravity(const Vector3& gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    void Step(float seconds);
    /// Moves Bullet objects to their transforms (kinematic moves, teleports, layer changes).
    void SyncFromTransforms(bool beforeStep);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                      std::uint32_t layerMask);
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask);
    Collider* PressAt(const Ray& ray);
    PhysicsBody* BodyOf(const btCollisionObject* object);

    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Configuration};

    Vector3 Gravity{0, -9.81f, 0};
    std::array<std::uint32_t, 32> LayerRows{};  // bit j of row i: layers i and j collide
    std::int64_t Steps = 0;

private:
    struct Touch {
        std::uint64_t Key;
        BodyId A, B;
        std::uint32_t ContactBegin, ContactCount;  // points in m_Contacts, as side A sees them
        // The pair's colliders (of its first point). Valid while the pair is listed: a collider that
        // leaves the simulation ends every pair of its body.
        Collider* ColliderA;
        Collider* ColliderB;
        bool Trigger;
        bool AnnouncedA = false, AnnouncedB = false;  // that side got its enter: it is owed an exit
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase Kind;
        std::uint32_t Index;  // into m_Previous for exits, m_Touching otherwise
    };
    struct Departure {
        BodyId Body;
        Ref<Collider> Member;  // set when only this collider left the rigidbody's body
    };

    template <class T>
    void enqueue(T& component);
    BodyId allocate();
    void release(std::uint32_t index);
    PhysicsBody* getAny(BodyId id);
    Rigidbody* attachedRigidbody(const Collider& c) const;
    void gatherColliders(Transform& t, const Rigidbody& rb, std::vector<Collider*>& solids);
    void placeCollider(Collider& c);
    void buildRigidbody(Rigidbody& rb);
    void install(std::uint32_t index, const std::vector<Collider*>& colliders);
    void configure(PhysicsBody& b, const btVector3& velocity, const btVector3& angularVelocity);
    void removeFromWorld(PhysicsBody& b);
    void addToWorld(PhysicsBody& b);
    void applyLayer(PhysicsBody& b);
    void teleport(PhysicsBody& b, const btTransform& pose);
    void markSynced(PhysicsBody& b);
    /// Whether the followed transform moved since markSynced: code moved it (a dynamic body's own
    /// pose is what the last step wrote).
    static bool movedSinceSync(const PhysicsBody& b);
    const std::vector<Component*>& listeners(PhysicsBody& b);
    void wakeOverlapping(const btVector3& min, const btVector3& max);
    btTransform bodyPose(const PhysicsBody& b, const Vector3& position, const Quaternion& rotation) const;
    btVector3 velocityBefore(const PhysicsBody& b) const;
    Collider* colliderOf(const PhysicsBody& b, int child) const;

    void depart(BodyId id, Collider* member);
    void drainDepartures();
    void finishDeparture(const Departure& d);

    void writeBack();
    void collectTouching();
    void sweepTriggers();
    void buildTouching();
    void diff();
    void dispatch();
    void deliver(Phase phase, Touch& t, bool sideA);
    template <class Call>
    void sendToObject(GameObject& object, Call&& call);
    template <class Call>
    void sendToReceivers(std::span<Component* const> receivers, Call&& call);

    std::vector<PhysicsBody> m_Bodies;  // may grow inside callbacks: hold indices, not references, across them
    std::vector<std::uint32_t> m_Free;
    std::uint32_t m_NextSerial = 0;
    std::vector<Ref<Component>> m_Queue, m_Batch;
    std::vector<Departure> m_Departures;
    int m_TriggerBodies = 0;  // in the Bullet world
    bool m_Flushing = false;
    bool m_Dispatching = false;  // callbacks are running: removals wait

    std::vector<Touch> m_Found;  // this step's manifolds and sweep hits, unsorted
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_Order;  // (key, index in m_Found), sorted
    std::vector<Touch> m_Touching, m_Previous;
    std::vector<ContactPoint> m_Contacts;
    std::vector<Event> m_Events;
    std::vector<ContactPoint> m_View;
};

// Looked up for every pair and contact point of a step: inline.
inline PhysicsBody* PhysicsWorldState::getAny(BodyId id) {
    if (id.Index >= m_Bodies.size()) return nullptr;
    PhysicsBody& b = m_Bodies[id.Index];
    return b.InUse && b.Generation == id.Generation ? &b : nullptr;
}

inline PhysicsBody* PhysicsWorldState::Get(BodyId id) {
    PhysicsBody* b = getAny(id);
    return b && !b->Leaving ? b : nullptr;
}

inline PhysicsBody* PhysicsWorldState::BodyOf(const btCollisionObject* object) {
    if (!object || object->getUserIndex() < 0) return nullptr;
    return Get({static_cast<std::uint32_t>(object->getUserIndex()), static_cast<std::uint32_t>(object->getUserIndex2())});
}

inline Collider* PhysicsWorldState::colliderOf(const PhysicsBody& b, int child) const {
    if (b.Colliders.empty()) return nullptr;
    const std::size_t i = child >= 0 && static_cast<std::size_t>(child) < b.Colliders.size() ? child : 0;
    return b.Colliders[i];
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

}  // namespace engine
