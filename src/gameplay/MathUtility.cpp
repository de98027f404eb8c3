/*
 * Stateless formulas for remapping, squared distances and curved paths. Both parabola functions
 * blend linearly and then add an offset that is zero at t = 0 and t = 1, so the ends stay exact.
 */
#include "gameplay/MathUtility.h"

namespace Project::Util::MathUtility {

float Map(float value, float from1, float to1, float from2, float to2) {
    // Mapping 5 from [0, 10] onto [20, 40] gives 20 + 0.5 * 20 = 30. from1 and to1 must differ,
    // because their difference is the divisor.
    return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}

float DistanceSqr(const engine::Vector3& a, const engine::Vector3& b) {
    return DistanceSqr(a.x, a.y, a.z, b.x, b.y, b.z);
}

float DistanceSqr(float ax, float ay, float az, float bx, float by, float bz) {
    const float dx = ax - bx, dy = ay - by, dz = az - bz;
    return dx * dx + dy * dy + dz * dz;
}

engine::Vector3 Parabola(const engine::Vector3& start, const engine::Vector3& end, float height, float t) {
    engine::Vector3 p = glm::mix(start, end, t);
    // With height 2, t = 0.5 adds -2 + 4 = 2 and t = 0.25 adds -0.5 + 2 = 1.5.
    p.y += -4 * height * t * t + 4 * height * t;
    return p;
}

engine::Vector3 HorizontalParabola(const engine::Vector3& start, const engine::Vector3& end, float height, float t,
                                   Direction direction) {
    const float h = direction == Direction::Left ? -height : height;
    engine::Vector3 p = glm::mix(start, end, t);
    p.x += h * t - h * t * t;
    return p;
}

}  // namespace Project::Util::MathUtility
