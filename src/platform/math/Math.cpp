/*
 * Converts between angles in degrees and quaternions, and offers clamped blending and stepping for
 * scalars and colours. Euler chains three AngleAxis turns, and EulerAngles reads the same order
 * back out of the rotation matrix. The functions keep no state of their own.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    // The axis may have any length except zero, which cannot be normalized.
    return glm::angleAxis(degrees * k_Deg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& degrees) {
    // Applied to a vector as Y * X * Z: Z acts first.
    return AngleAxis(degrees.y, k_Up) * AngleAxis(degrees.x, k_Right) * AngleAxis(degrees.z, k_Forward);
}

static float positiveDegrees(float radians) {
    float d = std::fmod(radians * k_Rad2Deg, 360.0f);
    // fmod keeps the sign of its input, so -90 stays negative until this makes it 270.
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;  // keep 360 - epsilon from showing as 360
    return d;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Decomposition of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y, z;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and cannot
    // be told apart.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the roll into the yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {positiveDegrees(x), positiveDegrees(y), positiveDegrees(z)};
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the abs; the min keeps rounding from giving acos a
    // value above 1.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * k_Rad2Deg;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// 190 gives fmod(370, 360) = 10 and so -170; 180 itself becomes -180.
float WrapAngle(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

}  // namespace Math
}  // namespace engine
