/*
 * Holds the settings of a simulated body and passes forces, velocities and sleep to the Bullet
 * body behind it. Enabling hands the component to the current world if there is one; the body
 * itself may be built later, by a flush. Calls that need the body fetch it through BulletBody,
 * which flushes first. Setters store their value and then call settingsChanged, which reaches the
 * world only when a live body exists. Without a body, velocities are kept in the fields, while
 * forces are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldState.h"
#include "platform/text/Text.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Rigidbody);

namespace {
// The finite test is there for infinity, which would pass kg > 0; NaN fails either way.
bool validMass(float kg) { return std::isfinite(kg) && kg > 0; }
// True means the caller must return without changing anything. The logged name reads like
// "Rigidbody.AddForce on 'Ball'".
bool refuses(const Rigidbody& rb, std::string_view setter, std::initializer_list<float> values) {
    return RefuseNonFinite("Rigidbody." + std::string(setter) + " on '" + rb.Name() + "'", values);
}
}  // namespace

void Rigidbody::OnEnable() {
    // The mass is made valid before the world hears of the component, since a body must not be
    // built from zero, a negative or NaN.
    if (!validMass(m_Mass)) {
        Log::Error("Rigidbody on '" + Name() + "': mass must be positive, got " + std::to_string(m_Mass) + "; using 1");
        m_Mass = 1;
    }
    m_InSimulation = true;
    if (PhysicsWorldState* w = PhysicsWorldState::Current()) w->RigidbodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    // With a world present, leaving is handed over to it and the flag is not touched here.
    if (PhysicsWorldState* w = PhysicsWorldState::Current())
        w->RigidbodyDisabled(*this);
    else
        m_InSimulation = false;
}

// Null without a world, before OnEnable, and for a stale or leaving body. Fetch it anew for each
// use, because the id check protects only the lookup, not a kept pointer.
btRigidBody* Rigidbody::BulletBody() const {
    PhysicsWorldState* w = PhysicsWorldState::Current();
    if (!w || !m_InSimulation) return nullptr;
    w->Flush();  // may build this very body and set m_Body
    PhysicsBody* b = w->Get(m_Body);
    return b ? b->Object.get() : nullptr;
}

void Rigidbody::settingsChanged() {
    if (PhysicsWorldState* w = PhysicsWorldState::Current(); w && BulletBody()) w->RigidbodySettingsChanged(*this);
}

void Rigidbody::SetMass(float kilograms) {
    if (!validMass(kilograms)) {
        Log::Error("Rigidbody.SetMass on '" + Name() + "': mass must be positive and finite, got " +
                   Text::ToText(kilograms));
        return;
    }
    m_Mass = kilograms;
    settingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    // Negative drag becomes 0, so drag cannot add speed.
    m_Drag = std::max(0.0f, drag);
    settingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_AngularDrag = std::max(0.0f, drag);
    settingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    m_UseGravity = use;
    settingsChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == m_IsKinematic) return;
    m_IsKinematic = kinematic;
    settingsChanged();
}

void Rigidbody::SetConstraints(unsigned constraints) {
    m_Constraints = constraints;
    settingsChanged();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetection mode) {
    m_Detection = mode;
    settingsChanged();
}

Vector3 Rigidbody::Velocity() const {
    const btRigidBody* b = BulletBody();
    // A live body's velocity wins; SetVelocity does not update m_Velocity while one exists.
    return b ? FromBullet(b->getLinearVelocity()) : m_Velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (refuses(*this, "SetVelocity", {velocity.x, velocity.y, velocity.z}) || m_IsKinematic) return;
    if (btRigidBody* b = BulletBody()) {
        b->setLinearVelocity(ToBullet(velocity));
        b->activate(true);
    } else {
        m_Velocity = velocity;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    const btRigidBody* b = BulletBody();
    return b ? FromBullet(b->getAngularVelocity()) : m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (refuses(*this, "SetAngularVelocity", {velocity.x, velocity.y, velocity.z}) || m_IsKinematic) return;
    if (btRigidBody* b = BulletBody()) {
        b->setAngularVelocity(ToBullet(velocity));
        b->activate(true);
    } else {
        m_AngularVelocity = velocity;
    }
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    const btRigidBody* b = BulletBody();
    // Without a body the object's origin is returned, even if a lone collider would put the centre
    // elsewhere.
    return b ? FromBullet(b->getCenterOfMassPosition()) : GetTransform().Position();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (refuses(*this, "AddForce", {force.x, force.y, force.z})) return;
    btRigidBody* b = BulletBody();
    if (!b || m_IsKinematic) return;
    b->activate(true);  // an impulse on a sleeping body is lost at the next step
    const btVector3 v = ToBullet(force);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(v); break;
        // Bullet divides a force by the mass, so multiplying first cancels it: 3 m/s² on 2 kg
        // applies 6 N, which again gives 3.
        case ForceMode::Acceleration: b->applyCentralForce(v * m_Mass); break;
        case ForceMode::Impulse: b->applyCentralImpulse(v); break;
        // The velocity is written directly, so the linear factor must be applied here to keep
        // frozen axes still.
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + v * b->getLinearFactor()); break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (refuses(*this, "AddTorque", {torque.x, torque.y, torque.z})) return;
    btRigidBody* b = BulletBody();
    if (!b || m_IsKinematic) return;
    b->activate(true);
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration: {
            // Torque giving that angular acceleration: world inertia R * I * R^T applied to it.
            const btMatrix3x3& r = b->getWorldTransform().getBasis();
            // Right to left: into the body's frame, scaled per axis by the inertia, back to world.
            // With inertia (1, 4, 4), a body turned 90 degrees about z and t = (3, 0, 0), this
            // gives (12, 0, 0).
            b->applyTorque(r * (b->getLocalInertia() * (r.transpose() * t)));
            break;
        }
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (refuses(*this, "AddExplosionForce", {force, center.x, center.y, center.z, radius, upwardsModifier})) return;
    btRigidBody* b = BulletBody();
    if (!b || m_IsKinematic) return;
    const Vector3 com = FromBullet(b->getCenterOfMassPosition());
    const float distance = glm::length(com - center);
    if (radius > 0 && distance > radius) return;
    // Force 100, radius 5 and distance 2 give 60; at distance 5 it is 0.
    const float strength = radius > 0 ? force * (1 - distance / radius) : force;
    // Only the direction uses the lowered centre.
    const Vector3 away = com - (center - Math::k_Up * upwardsModifier);
    const float length = glm::length(away);
    // Below this length a division would be unstable or by zero, so straight up is used.
    const Vector3 direction = length > 1e-6f ? away / length : Math::k_Up;
    AddForce(direction * strength, mode);
}

void Rigidbody::Sleep() {
    btRigidBody* b = BulletBody();
    if (!b || m_IsKinematic) return;
    // Velocities are cleared first, or the body would move on with them once woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = BulletBody()) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = BulletBody();
    // A body outside the simulation counts as not sleeping.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::MovePosition(const Vector3& position) { GetTransform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quaternion& rotation) { GetTransform().SetRotation(rotation); }

void Rigidbody::Describe(Fields& f) {
    // Fields are passed directly, not through the setters, so no range check runs here. Velocities
    // are not listed.
    f("Mass", m_Mass)("Drag", m_Drag)("AngularDrag", m_AngularDrag)("UseGravity", m_UseGravity)(
        "IsKinematic", m_IsKinematic)("Constraints", m_Constraints)("CollisionDetection", m_Detection);
}

}  // namespace engine
