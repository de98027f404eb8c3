#pragma once
// Colliders: the shapes of the physics world.
//
// A collider belongs to the nearest enabled Rigidbody on its object or above it and moves with it;
// without one it is static. A static collider still follows its transform when code moves it (a
// teleport). Shapes take the object's scale when they are built (on enable, or when a shape property
// changes); later scale changes are not followed.
// A trigger reports OnTriggerEnter/Stay/Exit instead of colliding. A disabled collider leaves the
// simulation (partners get their exit); enabling it adds it back.
#include <memory>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

class btCollisionShape;

namespace engine {

/// Surface response. Two touching colliders use the average of their values.
struct PhysicMaterial {
    float Friction = 0.6f;  ///< 0 is ice
    float Bounciness = 0;   ///< 0 keeps nothing of the impact speed, 1 keeps all of it
    void Describe(Fields& f);
};

class Collider : public Component {
    DEFLECT_COMPONENT(Collider)

    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's local frame.
    const Vector3& Center() const { return m_Center; }
    void SetCenter(const Vector3& center);
    const PhysicMaterial& Material() const { return m_Material; }
    void SetMaterial(const PhysicMaterial& material);

    /// The rigidbody this collider moves with, or nullptr when it is static or not simulated.
    Rigidbody* AttachedRigidbody() const;

    void Describe(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Used by the physics world.
    /// The Bullet shape for the given absolute world scale, or nullptr (with an error line) when the
    /// collider's data cannot make one.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    /// Radius of the largest sphere inside the shape, for continuous detection.
    virtual float InnerRadius(const Vector3& scale) const = 0;
    BodyId Body() const { return m_Body; }

protected:
    /// A shape property changed: the world rebuilds the body at its next use.
    void ShapeChanged();

private:
    friend struct PhysicsWorldState;
    bool m_IsTrigger = false;
    Vector3 m_Center{0, 0, 0};
    PhysicMaterial m_Material;
    BodyId m_Body;               // its own body, or the rigidbody's body it is part of
    bool m_InSimulation = false;  // between OnEnable and OnDisable
    bool m_Queued = false;        // waiting for the world to (re)build it
};

class BoxCollider final : public Collider {
    DEFLECT_COMPONENT(BoxCollider)

    /// Full size along the local axes, in metres before scaling.
    const Vector3& Size() const { return m_Size; }
    void SetSize(const Vector3& size);

    void Describe(Fields& f) override;
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float InnerRadius(const Vector3& scale) const override;

private:
    Vector3 m_Size{1, 1, 1};
};

class SphereCollider final : public Collider {
    DEFLECT_COMPONENT(SphereCollider)

    /// Metres before scaling (the largest scale axis applies).
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);

    void Describe(Fields& f) override;
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float InnerRadius(const Vector3& scale) const override;

private:
    float m_Radius = 0.5f;
};

class CapsuleCollider final : public Collider {
    DEFLECT_COMPONENT(CapsuleCollider)

    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    /// Total length including both caps, in metres before scaling.
    float Height() const { return m_Height; }
    void SetHeight(float height);
    /// Local axis of the capsule: 0 = X, 1 = Y, 2 = Z.
    int Direction() const { return m_Direction; }
    void SetDirection(int axis);

    void Describe(Fields& f) override;
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float InnerRadius(const Vector3& scale) const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2;
    int m_Direction = 1;
};

/// A convex hull around a list of points (the hull of a concave mesh, not the mesh itself). Its
/// surface lies 1 cm outside the points (Bullet's collision margin).
class MeshCollider final : public Collider {
    DEFLECT_COMPONENT(MeshCollider)

    /// Points in the object's local frame, relative to Center; at least four not in one plane.
    const std::vector<Vector3>& Points() const { return m_Points; }
    void SetPoints(std::vector<Vector3> points);

    void Describe(Fields& f) override;
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float InnerRadius(const Vector3& scale) const override;

private:
    std::vector<Vector3> m_Points;
};

}  // namespace engine
