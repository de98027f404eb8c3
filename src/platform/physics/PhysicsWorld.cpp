/*
 * Gives the rest of the engine one physics world at a time and forwards its calls to the
 * PhysicsWorldState it owns, adding only a few argument checks. Two file-level pointers, set by
 * the constructor and cleared by the destructor, let code without a reference find the world or
 * its state. The functions in namespace Physics go through the first of them, so a world must
 * exist before they are called.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cassert>

#include "platform/physics/PhysicsWorldState.h"

namespace engine {

namespace {
PhysicsWorld* s_Current = nullptr;
PhysicsWorldState* s_CurrentState = nullptr;
}  // namespace

// The runtime is kept by reference and used again in the destructor, so it must outlive this
// object. Both pointers are set before the runtime and scene calls, so code reached from there
// already finds the world.
PhysicsWorld::PhysicsWorld(Runtime& runtime) : m_Runtime(runtime), m_State(std::make_unique<PhysicsWorldState>()) {
    assert(!s_Current && "only one PhysicsWorld at a time");
    s_Current = this;
    s_CurrentState = m_State.get();
    m_Runtime.AddSystem(*this);
    m_State->AdoptRunning(m_Runtime.GetScene());
}

// Leaves the runtime first, so it can't step a state that is gone. The pointers are cleared last:
// PhysicsWorldState::Current() still answers while the state is being torn down.
PhysicsWorld::~PhysicsWorld() {
    m_Runtime.RemoveSystem(*this);
    m_State.reset();
    s_CurrentState = nullptr;
    s_Current = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() {
    assert(s_Current && "no PhysicsWorld exists");
    return *s_Current;
}

bool PhysicsWorld::Exists() { return s_Current != nullptr; }

// Unlike PhysicsWorld::Current() this doesn't assert: it returns null when there is no world, so
// callers must check.
PhysicsWorldState* PhysicsWorldState::Current() { return s_CurrentState; }

Vector3 PhysicsWorld::Gravity() const { return m_State->Gravity; }
void PhysicsWorld::SetGravity(const Vector3& gravity) {
    // A NaN or infinite component leaves the old gravity in place.
    if (RefuseNonFinite("PhysicsWorld.SetGravity", {gravity.x, gravity.y, gravity.z})) return;
    m_State->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    m_State->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // Layers outside 0 to 31 count as not ignored. The check also keeps the row index and the
    // shift in range.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    // A set bit means the layers collide, so ignored is a cleared one: layerB 3 tests bit value 8
    // in layerA's row.
    return (m_State->LayerRows[layerA] & (1u << layerB)) == 0;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                const Quaternion& rotation, std::uint32_t layerMask) {
    return m_State->OverlapBox(center, halfExtents, rotation, layerMask);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    return m_State->Raycast(ray, maxDistance, layerMask);
}

Collider* PhysicsWorld::PressAt(const Ray& ray) { return m_State->PressAt(ray); }

void PhysicsWorld::FixedStep(float seconds) { m_State->Step(seconds); }

std::int64_t PhysicsWorld::StepCount() const { return m_State->Steps; }

namespace Physics {
Vector3 Gravity() { return PhysicsWorld::Current().Gravity(); }
void SetGravity(const Vector3& gravity) { PhysicsWorld::Current().SetGravity(gravity); }
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layerA, layerB);
}
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                  std::uint32_t layerMask) {
    return PhysicsWorld::Current().OverlapBox(center, halfExtents, rotation, layerMask);
}
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    return PhysicsWorld::Current().Raycast(ray, maxDistance, layerMask);
}
}  // namespace Physics

}  // namespace engine
