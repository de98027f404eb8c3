#pragma once
// Camera: a perspective view of the scene from its object's transform, looking along +Z.
//
// Screen points are pixels with the origin at the bottom-left corner and y up, over the whole
// screen (Camera::ScreenSize, which the render system keeps equal to the drawable size).
// Cameras draw in ascending Depth order; each clears as its ClearMode says and draws the objects
// whose layer is in its CullingMask.
#include <cstdint>

#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class Scene;

struct Ray {
    Vector3 Origin{0, 0, 0};
    Vector3 Direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

template <>
inline const std::vector<std::pair<CameraClear, std::string_view>> EnumNames<CameraClear>{
    {CameraClear::Sky, "Sky"},
    {CameraClear::SolidColor, "SolidColor"},
    {CameraClear::DepthOnly, "DepthOnly"},
    {CameraClear::Nothing, "Nothing"}};

class Camera : public Component {
    DEFLECT_COMPONENT(Camera)
    using ListedAs = Camera;  // the render system reads the running ones every frame

    /// Vertical field of view in degrees, kept within 1..179.
    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    /// The narrowest screen (width / height) the field of view is meant for; on a narrower screen the
    /// view widens vertically so that the sides stay in view. 0: the field of view holds on any screen.
    float MinAspect() const { return m_MinAspect; }
    void SetMinAspect(float aspect) { m_MinAspect = std::max(0.0f, aspect); }
    /// The vertical field of view drawn with on this screen.
    float EffectiveFieldOfView() const;
    float NearClip() const { return m_Near; }
    float FarClip() const { return m_Far; }
    /// Needs 0 < near < far; otherwise an error line and no change.
    void SetClipPlanes(float nearClip, float farClip);

    CameraClear ClearMode() const { return m_Clear; }
    void SetClearMode(CameraClear mode) { m_Clear = mode; }
    const Color& BackgroundColor() const { return m_Background; }
    void SetBackgroundColor(const Color& c) { m_Background = c; }
    float Depth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }
    /// Bit n set: objects on layer n are drawn.
    std::uint32_t CullingMask() const { return m_CullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask = mask; }

    float Aspect() const;
    /// World to view space: the camera at the origin looking along +Z (scale of the transform ignored).
    Matrix4 ViewMatrix() const;
    /// View to clip space (OpenGL depth range -1..1), left-handed.
    Matrix4 ProjectionMatrix() const;

    /// x, y in screen pixels; z is the distance in front of the camera along its forward axis in
    /// world units (negative for points behind it, whose x and y are then mirrored).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point at screen (x, y) and z world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the near plane through the screen point, in world space.
    Ray ScreenPointToRay(const Vector2& screen) const;

    /// The first active camera tagged "MainCamera", else the first active camera, else nullptr.
    static Camera* Main(const Scene& scene);

    /// Pixel size of the screen all cameras draw to; 1080 x 1920 until the app or render system sets it.
    static Vector2 ScreenSize();
    static void SetScreenSize(int widthPixels, int heightPixels);

    void Describe(Fields& f) override;

private:
    float m_FieldOfView = 60;
    float m_MinAspect = 0;
    float m_Near = 0.3f;
    float m_Far = 1000;
    CameraClear m_Clear = CameraClear::Sky;
    Color m_Background{0.19f, 0.3f, 0.47f, 1};
    float m_Depth = 0;
    std::uint32_t m_CullingMask = 0xFFFFFFFFu;
};

}  // namespace engine
