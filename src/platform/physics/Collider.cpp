/*
 * Holds the collider settings and turns them into Bullet shapes on request. A setter stores its
 * value and calls ShapeChanged, which only queues the collider; the world's next Flush does the
 * rebuild and calls CreateShape with the absolute world scale. InnerRadius feeds the world's
 * continuous detection, and the sphere and capsule also build their shapes from it. Both work from
 * unscaled fields, so the scale is never stored here.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldState.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(BoxCollider);
DEFLECT_REGISTER_COMPONENT(SphereCollider);
DEFLECT_REGISTER_COMPONENT(CapsuleCollider);
DEFLECT_REGISTER_COMPONENT(MeshCollider);

namespace {
// The isfinite test is there for infinity; NaN would already fail the comparison.
bool positive(float v) { return std::isfinite(v) && v > 0; }
float maxOf(const Vector3& v) { return std::max({v.x, v.y, v.z}); }

void refuse(const Collider& c, std::string_view what) {
    Log::Error(std::string(c.TypeName()) + " on '" + c.Name() + "': " + std::string(what));
}
}  // namespace

// ---- Collider ----

void Collider::OnEnable() {
    // Set before the world is told, because Flush skips queued colliders without this flag. With
    // no current world the flag stays set, and AdoptRunning picks the collider up later.
    m_InSimulation = true;
    if (PhysicsWorldState* w = PhysicsWorldState::Current()) w->ColliderEnabled(*this);
}

void Collider::OnDisable() {
    // ColliderDisabled clears the flag itself, so only the case without a world does it here.
    if (PhysicsWorldState* w = PhysicsWorldState::Current())
        w->ColliderDisabled(*this);
    else
        m_InSimulation = false;
}

// The world queues a collider once until it is handled, so several setters in a row cost one
// rebuild.
void Collider::ShapeChanged() {
    if (PhysicsWorldState* w = PhysicsWorldState::Current(); w && m_InSimulation) w->ColliderChanged(*this);
}

void Collider::SetTrigger(bool trigger) {
    // A real change can move the collider between the rigidbody's shape and a body of its own, so
    // an equal value skips that work.
    if (trigger == m_IsTrigger) return;
    m_IsTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    m_Center = center;
    ShapeChanged();
}

// The friction and bounciness reach Bullet only when the body is configured, hence the rebuild. A
// body with several colliders takes both from its first one.
void Collider::SetMaterial(const PhysicMaterial& material) {
    m_Material = material;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    PhysicsWorldState* w = PhysicsWorldState::Current();
    if (!w || !m_InSimulation) return nullptr;
    // A queued collider may still carry its former body id, so the queue is worked off before
    // m_Body is read.
    w->Flush();
    const PhysicsBody* b = w->Get(m_Body);
    return b ? b->Rb : nullptr;
}

// ---- shapes ----

void BoxCollider::SetSize(const Vector3& size) {
    // A refused value logs an error and leaves the previous size and shape in place.
    if (!positive(size.x) || !positive(size.y) || !positive(size.z)) return refuse(*this, "size must be positive");
    m_Size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    const Vector3 half = m_Size * scale * 0.5f;
    // Checked again after scaling: a zero scale axis makes a valid size flat, and Describe hands
    // out m_Size without the setter's check.
    if (!positive(half.x) || !positive(half.y) || !positive(half.z)) {
        refuse(*this, "size must be positive");
        return nullptr;
    }
    auto box = std::make_unique<btBoxShape>(ToBullet(half));
    // Bullet's default margin (4 cm) lies inside the box; a thin plank needs a smaller one.
    box->setMargin(std::min(box->getMargin(), 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

// For size (1, 0.1, 1) at scale 1 this is 0.05, the motion per step above which a continuous body
// is swept.
float BoxCollider::InnerRadius(const Vector3& scale) const {
    const Vector3 half = m_Size * scale * 0.5f;
    return std::min({half.x, half.y, half.z});
}

void SphereCollider::SetRadius(float radius) {
    if (!positive(radius)) return refuse(*this, "radius must be positive");
    m_Radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    if (!positive(InnerRadius(scale))) {
        refuse(*this, "radius must be positive");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(InnerRadius(scale));
}

// A sphere cannot stretch, so radius 0.5 at scale (1, 2, 3) becomes 1.5.
float SphereCollider::InnerRadius(const Vector3& scale) const { return m_Radius * maxOf(scale); }

void CapsuleCollider::SetRadius(float radius) {
    if (!positive(radius)) return refuse(*this, "radius must be positive");
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!positive(height)) return refuse(*this, "height must be positive");
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) return refuse(*this, "direction must be 0 (X), 1 (Y) or 2 (Z)");
    m_Direction = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    const float radius = InnerRadius(scale);
    // The direction must pass this test before it indexes scale below.
    if (!positive(radius) || !positive(m_Height) || m_Direction < 0 || m_Direction > 2) {
        refuse(*this, "radius and height must be positive and direction 0, 1 or 2");
        return nullptr;
    }
    // Bullet's height is the straight part between the caps.
    const float straight = std::max(0.0f, m_Height * scale[m_Direction] - 2 * radius);
    // With radius 0.5, height 2 leaves a straight part of 1, while height 0.6 would give -0.4 and
    // is held at 0, which leaves a sphere.
    if (m_Direction == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (m_Direction == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

float CapsuleCollider::InnerRadius(const Vector3& scale) const {
    // CreateShape calls this before it checks the direction, so the clamp keeps the index in
    // range. For axis 1 the two axes across are 2 and 0, and the larger scale wins.
    const int axis = std::clamp(m_Direction, 0, 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    return m_Radius * across;
}

// Any number of points is accepted here; too few are reported when the shape is built.
void MeshCollider::SetPoints(std::vector<Vector3> points) {
    m_Points = std::move(points);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (m_Points.size() < 4) {
        refuse(*this, "a convex hull needs at least 4 points, got " + std::to_string(m_Points.size()));
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update for each point; recalcLocalAabb does it once at the
    // end, after setMargin, because the bounds include the margin.
    for (const Vector3& p : m_Points) hull->addPoint(ToBullet(p * scale), false);
    hull->optimizeConvexHull();
    // Bullet's margin lies outside a hull (4 cm by default): keep the surface near the points.
    hull->setMargin(0.01f);
    hull->recalcLocalAabb();
    return hull;
}

float MeshCollider::InnerRadius(const Vector3& scale) const {
    // front() below needs at least one point.
    if (m_Points.empty()) return 0;
    Vector3 low = m_Points.front(), high = low;
    for (const Vector3& p : m_Points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const Vector3 half = (high - low) * scale * 0.5f;
    // Taken from the bounding box of the points, not the hull: a spread of 2 x 1 x 4 at scale 1
    // gives 0.5.
    return std::min({half.x, half.y, half.z});
}

void PhysicMaterial::Describe(Fields& f) { f("Friction", Friction)("Bounciness", Bounciness); }

void Collider::Describe(Fields& f) { f("IsTrigger", m_IsTrigger)("Center", m_Center)("Material", m_Material); }

// The shared collider fields go first, then those of the shape; the other shapes keep the same
// order.
void BoxCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("Size", m_Size);
}

void SphereCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("Radius", m_Radius);
}

void CapsuleCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("Radius", m_Radius)("Height", m_Height)("Direction", m_Direction);
}

void MeshCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("Points", m_Points);
}

}  // namespace engine
