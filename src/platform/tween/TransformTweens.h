#pragma once
// Shortcut tweens on transforms. Each one has the transform as its target: a destroyed object
// ends its tweens quietly, and KillTarget(transform) finds them.
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace engine {

enum class RotateMode {
    Fast,          // to the end rotation the short way round, never more than half a turn
    LocalAxisAdd,  // adds the Euler angles about the object's own axes; always relative
};

namespace Tweens {

/// World position.
TweenerHandle<Vector3> Move(Transform& transform, const Vector3& position, float duration);
TweenerHandle<Vector3> LocalMove(Transform& transform, const Vector3& position, float duration);
/// The local position's y alone.
TweenerHandle<float> LocalMoveY(Transform& transform, float y, float duration);
/// Local scale.
TweenerHandle<Vector3> Scale(Transform& transform, const Vector3& scale, float duration);
/// World rotation to (or, in LocalAxisAdd mode, by) Euler angles in degrees.
TweenHandle Rotate(Transform& transform, const Vector3& degrees, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& transform, const Vector3& degrees, float duration,
                        RotateMode mode = RotateMode::Fast);
/// Shakes the local scale out by `punch` and back, in `vibrato` swings per second (at least two
/// in all) that shrink steadily; `elasticity` (0..1) is how far each swing goes back past the start.
/// Ends exactly at the start scale.
TweenHandle PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                       float elasticity = 1);

}  // namespace Tweens

}  // namespace engine
