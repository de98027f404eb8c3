#pragma once
// PhysicsWorld: the Bullet simulation of one Runtime, run as a frame system.
//
// Every fixed step (after the components' FixedUpdate) it:
//   1. builds the bodies of colliders and rigidbodies enabled since the last step;
//   2. reads transforms: kinematic bodies move to their transform's pose, and static or dynamic bodies
//      whose transform code has moved are teleported;
//   3. steps Bullet once by the step length (Time::FixedDeltaTime, so slow motion shortens it);
//   4. writes the poses of dynamic bodies back to their transforms;
//   5. sends contact callbacks: every pair of bodies that touches now and did not before gets Enter,
//      that touched before gets Stay, that no longer touches gets Exit. Pairs go in a stable order
//      (by the order their bodies joined), never by address. Each side gets the call on every enabled
//      component of its object (the rigidbody's object, else the collider's object). A pair with a
//      trigger sends OnTrigger*, with the other side's collider; otherwise OnCollision* with a Collision.
//      Two bodies that are both static or kinematic send nothing unless one is a trigger.
// Leaving: when a collider or rigidbody leaves the simulation (disabled, deactivated, destroyed) while
// touching, both sides get Exit at once, or right after the current callbacks when it leaves inside
// one. Components that are disabled, inactive or on an object being destroyed get none (so a
// destroyed ball's partners hear of it, the ball does not). Inside callbacks anything may be
// disabled, destroyed or created; bodies leave Bullet only after the callbacks (DestroyImmediate is
// not allowed there, use Destroy).
// Layers: 32, with a collision matrix (all pairs collide at first). A body's layer is the layer of its
// object (the rigidbody's, or the collider's), read every step.
// Create the world right after the Runtime; components enabled earlier are picked up.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Runtime.h"

namespace engine {

struct PhysicsWorldState;

class PhysicsWorld final : public FrameSystem {
public:
    /// Adds itself to the runtime's systems; removes itself when destroyed.
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world alive now; there is at most one.
    static PhysicsWorld& Current();
    static bool Exists();

    /// Metres per second squared; (0, -9.81, 0) at first.
    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);

    /// Stops (or restores) collisions, trigger reports and contacts between two layers (0..31).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    /// Colliders (triggers included) on the mask's layers that overlap or touch the box, in a stable order.
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                      std::uint32_t layerMask);
    /// The nearest collider (triggers included) on the mask's layers along the ray, within maxDistance.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask);
    /// A press: calls OnPressed on every enabled component of the object hit by the ray (the attached
    /// rigidbody's object, else the collider's). Returns the collider hit, or nullptr.
    Collider* PressAt(const Ray& ray);
    Collider* PressAt(const Camera& camera, const Vector2& screenPoint) {
        return PressAt(camera.ScreenPointToRay(screenPoint));
    }

    /// Physics steps run so far.
    std::int64_t StepCount() const;

private:
    void FixedStep(float seconds) override;  // the runtime calls it once per physics step

    Runtime& m_Runtime;
    std::unique_ptr<PhysicsWorldState> m_State;
};

/// The physics calls the game makes, on the current world.
namespace Physics {
constexpr std::uint32_t k_AllLayers = 0xFFFFFFFFu;
constexpr float k_Infinity = std::numeric_limits<float>::infinity();

Vector3 Gravity();
void SetGravity(const Vector3& gravity);
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                                  std::uint32_t layerMask = k_AllLayers);
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = k_Infinity, std::uint32_t layerMask = k_AllLayers);
}  // namespace Physics

}  // namespace engine
