#pragma once
// Value types of the engine: vectors, rotations, colours and the transform conventions.
//
// Left-handed, +Y up, +X right, +Z forward. Euler angles are degrees, applied in Z, X, Y order
// (roll about Z first, then pitch about X, then yaw about Y).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// RGBA colour, four floats in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const Color&) const = default;
    static Color Lerp(const Color& a, const Color& b, float t);
    /// From 0xRRGGBB or 0xRRGGBBAA-style bytes.
    static constexpr Color FromBytes(int r8, int g8, int b8, int a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
};

namespace Math {
constexpr float k_Deg2Rad = 0.017453292519943295f;
constexpr float k_Rad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees (Z, then X, then Y).
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
float Angle(const Quaternion& a, const Quaternion& b);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
/// Angle in [-180, 180) equivalent to the given one.
float WrapAngle(float degrees);

inline const Vector3 k_Zero3{0, 0, 0};
inline const Vector3 k_One3{1, 1, 1};
inline const Vector3 k_Up{0, 1, 0};
inline const Vector3 k_Right{1, 0, 0};
inline const Vector3 k_Forward{0, 0, 1};
}  // namespace Math

}  // namespace engine
