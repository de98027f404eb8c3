#pragma once
// Rigidbody: makes its object, with the colliders on it and beneath it, a simulated body.
//
// Dynamic bodies move under gravity, forces and contacts; after every physics step their pose is
// written back to the transform, and setting the transform's position or rotation in code teleports
// the body (keeping its velocity); moving a parent does not carry a dynamic body along. Kinematic
// bodies are moved by their transform, parents included: every step they go to its world pose with
// the velocity that motion implies, so they push dynamic bodies out of the way.
// The body's centre of mass is the object's origin, or the collider's centre when it has a single
// collider on its own object. A rigidbody outside the simulation (inactive, disabled, no physics
// world) keeps the velocity set on it and starts from it when it joins.
#include "platform/assets/Fields.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

class btRigidBody;

namespace engine {

template <>
inline const std::vector<std::pair<CollisionDetection, std::string_view>> EnumNames<CollisionDetection>{
    {CollisionDetection::Discrete, "Discrete"}, {CollisionDetection::Continuous, "Continuous"}};

class Rigidbody final : public Component {
    DEFLECT_COMPONENT(Rigidbody)

    /// Kilograms; only positive finite values are taken (others log an error and change nothing).
    /// Every setter and force below likewise refuses NaN and infinity: an error line names it and the
    /// body keeps its state.
    float Mass() const { return m_Mass; }
    void SetMass(float kilograms);
    /// Linear drag per second: the speed falls by the factor e^-drag each second.
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool kinematic);
    /// RigidbodyConstraints bits.
    unsigned Constraints() const { return m_Constraints; }
    void SetConstraints(unsigned constraints);
    /// Continuous: the body is swept along its motion, against solid colliders and against triggers.
    CollisionDetection CollisionDetectionMode() const { return m_Detection; }
    void SetCollisionDetectionMode(CollisionDetection mode);

    /// Metres per second. Setting it on a kinematic body does nothing: its motion comes from the transform.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Radians per second about each world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    /// World position of the centre of mass.
    Vector3 WorldCenterOfMass() const;

    /// At the centre of mass. Does nothing on kinematic bodies. Wakes the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Explosion push, centre-of-mass form (no torque). With d = |com - center|: nothing when
    /// radius > 0 and d > radius; the strength is force * (1 - d / radius) (force itself when
    /// radius <= 0); the direction is from (center - up * upwardsModifier) to the centre of mass,
    /// straight up when those two points coincide. The vector is then applied as AddForce(v, mode).
    void AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// Puts the body to rest until something touches it, a force or a velocity wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    /// Moves the transform; a kinematic body travels there during the next step (pushing what is in
    /// the way), a dynamic one is teleported.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// The Bullet body, or nullptr outside the simulation (for tests and tools).
    btRigidBody* BulletBody() const;

    void Describe(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorldState;
    void settingsChanged();

    float m_Mass = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    unsigned m_Constraints = RigidbodyConstraints::k_None;
    CollisionDetection m_Detection = CollisionDetection::Discrete;
    Vector3 m_Velocity{0, 0, 0};         // used while outside the simulation
    Vector3 m_AngularVelocity{0, 0, 0};
    BodyId m_Body;
    bool m_InSimulation = false;
    bool m_Queued = false;
};

}  // namespace engine
