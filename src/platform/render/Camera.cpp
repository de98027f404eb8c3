/*
 * Turns a camera's transform, field of view and clip planes into view and projection matrices, and
 * maps points between world and screen. The pixel size is shared by all cameras in g_ScreenSize,
 * so one SetScreenSize call changes the aspect and the picking of each of them. Both directions of
 * the mapping go through EffectiveFieldOfView, which keeps them inverse to each other on narrow
 * screens too.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/assets/FieldCodecs.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Camera);

namespace {
Vector2 g_ScreenSize{1080, 1920};
}

Vector2 Camera::ScreenSize() { return g_ScreenSize; }

void Camera::SetScreenSize(int widthPixels, int heightPixels) {
    // At least one pixel each way, so that Aspect and ScreenToWorldPoint never divide by zero.
    g_ScreenSize = {static_cast<float>(std::max(1, widthPixels)), static_cast<float>(std::max(1, heightPixels))};
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) return Log::Error("Camera '" + Name() + "': field of view must be a number");
    m_FieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    // Stated as a negated condition so that NaN, which fails every comparison, is refused as well.
    if (!(nearClip > 0 && farClip > nearClip && std::isfinite(farClip))) {
        return Log::Error("Camera '" + Name() + "': clip planes need 0 < near < far, got " + std::to_string(nearClip) +
                          " and " + std::to_string(farClip));
    }
    m_Near = nearClip;
    m_Far = farClip;
}

float Camera::Aspect() const { return g_ScreenSize.x / g_ScreenSize.y; }

float Camera::EffectiveFieldOfView() const {
    if (m_MinAspect <= 0 || Aspect() >= m_MinAspect) return m_FieldOfView;
    // The tangent, not the angle, grows in proportion to the view's height. With 60 degrees,
    // MinAspect 1 and aspect 0.5, tan(30) = 0.577 doubles to 1.155, which gives about 98 degrees.
    const float tanHalf = std::tan(m_FieldOfView * Math::k_Deg2Rad * 0.5f) * m_MinAspect / Aspect();
    return std::min(179.0f, 2 * std::atan(tanHalf) * Math::k_Rad2Deg);
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left out so that view depth stays in world units.
    const Matrix4 world = glm::translate(Matrix4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(EffectiveFieldOfView() * Math::k_Deg2Rad, Aspect(), m_Near, m_Far);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = ViewMatrix() * Vector4(world, 1);
    const Vector4 clip = ProjectionMatrix() * view;
    // clip.w equals the view depth; dividing by it mirrors points behind the camera, as expected.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vector2 ndc{clip.x / w, clip.y / w};
    return {(ndc.x + 1) * 0.5f * g_ScreenSize.x, (ndc.y + 1) * 0.5f * g_ScreenSize.y, view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // The view-space point at depth z whose projection lands on the screen point.
    const float tanHalf = std::tan(EffectiveFieldOfView() * Math::k_Deg2Rad * 0.5f);
    const Vector2 ndc{screen.x / g_ScreenSize.x * 2 - 1, screen.y / g_ScreenSize.y * 2 - 1};
    const Vector3 view{ndc.x * tanHalf * Aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, m_Near});
    // One unit beyond the near plane is enough for a direction; using m_Far would lose float
    // precision.
    const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, m_Near + 1});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Camera* Camera::Main(const Scene& scene) {
    const std::vector<Camera*> cameras = scene.FindObjectsOfType<Camera>();
    for (Camera* c : cameras)
        if (c->GetGameObject().CompareTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::Describe(Fields& f) {
    f("FieldOfView", m_FieldOfView)("MinAspect", m_MinAspect)("NearClip", m_Near)("FarClip", m_Far)("ClearMode", m_Clear)(
        "BackgroundColor", m_Background)("Depth", m_Depth)("CullingMask", m_CullingMask);
}

}  // namespace engine
