#pragma once
// MathUtility: small curve and distance helpers.
#include "platform/math/Math.h"

namespace Project::Util {

namespace MathUtility {

enum class Direction : int { Left = -1, Right = 1 };

/// `value` mapped linearly from [from1, to1] onto [from2, to2] (not clamped).
float Map(float value, float from1, float to1, float from2, float to2);
float DistanceSqr(const engine::Vector3& a, const engine::Vector3& b);
float DistanceSqr(float ax, float ay, float az, float bx, float by, float bz);
/// The blend of start and end at t, lifted by a parabola of `height` that peaks at t = 0.5.
engine::Vector3 Parabola(const engine::Vector3& start, const engine::Vector3& end, float height, float t);
/// The blend of start and end at t, pushed sideways along x (to -x for Left) by a bump of height/4 at t = 0.5.
engine::Vector3 HorizontalParabola(const engine::Vector3& start, const engine::Vector3& end, float height, float t,
                                   Direction direction);

}  // namespace MathUtility

}  // namespace Project::Util
