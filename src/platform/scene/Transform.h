#pragma once
// Transform: position, rotation and scale of a game object, and its place in the hierarchy.
//
// Local values are stored; world values are derived from the parent chain on request.
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
    DEFLECT_COMPONENT(Transform)

    Transform* Parent() const { return m_Parent; }
    /// Moves this object under `parent` (nullptr: the scene root). With `worldPositionStays`
    /// the world pose is kept and the local values change; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_Children; }
    /// The direct child with that name, or nullptr.
    Transform* Find(std::string_view name) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;

    // Setters of outside numbers ignore a value holding NaN or infinity, with an error line
    // naming the setter: one such number would spread through every world value beneath.
    const Vector3& LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vector3& p) {
        if (IsFiniteInput("SetLocalPosition", p)) m_LocalPosition = p;
    }
    const Quaternion& LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quaternion& q) {
        if (IsFiniteInput("SetLocalRotation", q)) m_LocalRotation = q;
    }
    Vector3 LocalEulerAngles() const { return Math::EulerAngles(m_LocalRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        if (IsFiniteInput("SetLocalEulerAngles", degrees)) m_LocalRotation = Math::Euler(degrees);
    }
    const Vector3& LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const Vector3& s) {
        if (IsFiniteInput("SetLocalScale", s)) m_LocalScale = s;
    }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) {
        if (IsFiniteInput("SetEulerAngles", degrees)) SetRotation(Math::Euler(degrees));
    }
    /// World scale as the product of the local scales (exact without skewing rotations).
    Vector3 LossyScale() const;

    Matrix4 LocalMatrix() const;
    Matrix4 LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 Forward() const { return TransformDirection(Math::k_Forward); }
    Vector3 Up() const { return TransformDirection(Math::k_Up); }
    Vector3 Right() const { return TransformDirection(Math::k_Right); }

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Math::k_Up);

protected:
    /// Whether every number of `value` (a vector or a quaternion) is finite; if not, an error line
    /// names the object and `setter`.
    template <class V>
    bool IsFiniteInput(std::string_view setter, const V& value) const {
        for (typename V::length_type i = 0; i < V::length(); ++i)
            if (!std::isfinite(value[i])) return reportNotFinite(setter), false;
        return true;
    }

private:
    friend class Scene;
    void reportNotFinite(std::string_view setter) const;
    void detach();
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vector3 m_LocalPosition{0, 0, 0};
    Quaternion m_LocalRotation{1, 0, 0, 0};
    Vector3 m_LocalScale{1, 1, 1};
};

/// The descendant with that name: a direct child first, else the same search inside each child in
/// child order, depth first. nullptr when there is none.
Transform* FindDeepChild(const Transform& parent, std::string_view name);

}  // namespace engine
