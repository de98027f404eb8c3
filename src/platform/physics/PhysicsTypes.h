#pragma once
// Value types of the physics layer: body ids, force modes, contacts, collisions and ray hits.
#include <cstdint>
#include <span>

#include "platform/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

/// A slot of the physics world plus its generation: stale once the body is removed.
struct BodyId {
    std::uint32_t Index = ~0u;
    std::uint32_t Generation = 0;
    explicit operator bool() const { return Index != ~0u; }
    bool operator==(const BodyId&) const = default;
};

/// How Rigidbody::AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           ///< newtons, acting during the next physics step only
    Acceleration,    ///< metres per second squared, during the next physics step only, whatever the mass
    Impulse,         ///< newton seconds, at once
    VelocityChange,  ///< metres per second, at once, whatever the mass
};

/// Continuous detection sweeps a fast body along its motion so it cannot pass through thin colliders.
enum class CollisionDetection { Discrete, Continuous };

/// Axes a rigidbody may not move along or turn about (bits, combined with |).
namespace RigidbodyConstraints {
constexpr unsigned k_None = 0;
constexpr unsigned k_FreezePositionX = 2, k_FreezePositionY = 4, k_FreezePositionZ = 8;
constexpr unsigned k_FreezeRotationX = 16, k_FreezeRotationY = 32, k_FreezeRotationZ = 64;
constexpr unsigned k_FreezePosition = 14, k_FreezeRotation = 112, k_FreezeAll = 126;
}  // namespace RigidbodyConstraints

/// One point where two colliders touch, seen from the object receiving the callback.
struct ContactPoint {
    Vector3 Point{0, 0, 0};
    Vector3 Normal{0, 1, 0};   ///< unit length, from the other collider towards this one
    float Separation = 0;  ///< metres: negative when overlapping, a few mm when the solver stopped them just short
    Collider* ThisCollider = nullptr;
    Collider* OtherCollider = nullptr;
};

/// What a collision callback receives. Transient: valid during the callback only, do not store it.
struct Collision {
    Collider* ThisCollider = nullptr;
    Collider* OtherCollider = nullptr;
    Rigidbody* OtherRigidbody = nullptr;   ///< nullptr when the other collider is static
    GameObject* OtherObject = nullptr;     ///< the other rigidbody's object, else the other collider's
    std::span<const ContactPoint> Contacts;  ///< empty on exit
    /// The other body's velocity minus this one's, in metres per second, as they were before the step.
    Vector3 RelativeVelocity{0, 0, 0};

    int ContactCount() const { return static_cast<int>(Contacts.size()); }
    const ContactPoint& GetContact(int index) const { return Contacts[static_cast<std::size_t>(index)]; }
};

struct RaycastHit {
    Collider* HitCollider = nullptr;
    Rigidbody* HitRigidbody = nullptr;  ///< nullptr for a static collider
    Vector3 Point{0, 0, 0};
    Vector3 Normal{0, 1, 0};  ///< surface normal at the point, facing the ray's origin
    float Distance = 0;       ///< metres from the ray's origin
};

}  // namespace engine
