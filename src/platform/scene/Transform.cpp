/*
 * Keeps a tree of poses in which each node stores values relative to its parent. World values are
 * worked out on request by walking up the parent chain, so no cached result can go stale and the
 * cost grows with depth. The world setters run the other way, turning a world value into a local
 * one through the inverse of the parent. Relinking goes through the scene, and the pose is read
 * before that step and solved again after it.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_Children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : m_Children)
        if (child->Name() == name) return child;
    return nullptr;
}

int Transform::SiblingIndex() const {
    // An object without a parent is ranked among the scene's root objects instead.
    const auto& siblings = m_Parent ? m_Parent->m_Children : GetGameObject().GetScene().Roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // An object missing from the list gives 0, the same answer as the first sibling.
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

// The index counts places after this object has been taken out. With children A, B, C, moving A to
// 2 first leaves B, C, then inserts at the end: B, C, A. Values out of range are clamped to the
// first or last place, and a root object is left where it is.
void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    GetGameObject().GetScene().SiblingsReordered();
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return t;
}

// An object counts as a child of itself, which SetParent relies on to refuse making an object its
// own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // These are derived from the current parent chain, so they must be read before the scene
    // changes it.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    GetGameObject().GetScene().SetParent(*this, parent);
    if (!worldPositionStays) return;
    SetPosition(position);
    SetRotation(rotation);
    // Local scale is the world scale divided by the new parent's, per axis: 6 under a parent of 2
    // gives 3. Where the parent's axis is 0 no local value could restore it, so the world number
    // is stored and the division by zero avoided.
    const Vector3 parentScale = m_Parent ? m_Parent->LossyScale() : Math::k_One3;
    m_LocalScale = {parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                    parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                    parentScale.z != 0 ? scale.z / parentScale.z : scale.z};
}

// Clears both directions of the link, the parent's child entry and the pointer back. The scene's
// root list is not touched here.
void Transform::detach() {
    if (!m_Parent) return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

Vector3 Transform::Position() const { return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition; }

void Transform::reportNotFinite(std::string_view setter) const {
    Log::Error(std::string(TypeName()) + " '" + Name() + "': " + std::string(setter) +
               ": NaN or infinity; the value is ignored");
}

void Transform::SetPosition(const Vector3& world) {
    if (!IsFiniteInput("SetPosition", world)) return;
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
}

// The parent's rotation stands on the left, so the local rotation is applied first.
Quaternion Transform::Rotation() const { return m_Parent ? m_Parent->Rotation() * m_LocalRotation : m_LocalRotation; }

void Transform::SetRotation(const Quaternion& world) {
    if (!IsFiniteInput("SetRotation", world)) return;
    // Solves world = parent * local for the local part. Normalising keeps rounding errors from
    // building up over repeated calls.
    m_LocalRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->Rotation()) * world) : world;
}

Vector3 Transform::LossyScale() const { return m_Parent ? m_Parent->LossyScale() * m_LocalScale : m_LocalScale; }

Matrix4 Transform::LocalMatrix() const {
    // The matrix scales first, then rotates, then moves. Unrotated, with scale 2 and position (5,
    // 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
    Matrix4 m = glm::translate(Matrix4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation);
    return glm::scale(m, m_LocalScale);
}

Matrix4 Transform::LocalToWorldMatrix() const {
    return m_Parent ? m_Parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Matrix4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // The fourth component 1 makes the translation count.
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}

// Uses rotation alone, so position and scale have no effect and the length is kept.
Vector3 Transform::TransformDirection(const Vector3& local) const { return Rotation() * local; }

Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

void Transform::Translate(const Vector3& delta, Space space) {
    if (!IsFiniteInput("Translate", delta)) return;
    // A Self delta is turned but not scaled, so its length is a world distance.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    if (!IsFiniteInput("Rotate", eulerDegrees)) return;
    const Quaternion q = Math::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        m_LocalRotation = glm::normalize(m_LocalRotation * q);
    else
        SetRotation(glm::normalize(q * Rotation()));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    if (!IsFiniteInput("LookAt", worldTarget) || !IsFiniteInput("LookAt", worldUp)) return;
    const Vector3 forward = worldTarget - Position();
    // A target at the object's own position gives no direction to normalise, so the rotation stays
    // as it is.
    if (glm::length(forward) < 1e-6f) return;
    // quatLookAtLH gives the rotation whose +Z looks along `forward`.
    SetRotation(glm::quatLookAtLH(glm::normalize(forward), worldUp));
}

Transform* FindDeepChild(const Transform& parent, std::string_view name) {
    if (Transform* direct = parent.Find(name)) return direct;
    // Each branch is searched to its full depth before the next, so a deeper match under the first
    // child wins over a shallower one under the second.
    for (Transform* child : parent.Children())
        if (Transform* found = FindDeepChild(*child, name)) return found;
    return nullptr;
}

}  // namespace engine
