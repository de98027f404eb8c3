/*
 * Builds tweens on a transform's position, rotation and scale and hands them to the current
 * engine. Position and scale moves go through To, which registers the tween itself; rotations and
 * punches create theirs here and must register it before returning the handle. A punch works out
 * its whole list of swings when constructed, then turns each playback time into an offset from the
 * scale it read at startup.
 */
#include "platform/tween/TransformTweens.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

/// A punch: the value leaves its start along `punch` and swings about it on a fixed list of
/// offsets, each swing shorter in size and longer in time than the one before, back to zero.
/// Each swing is eased with the tween's ease.
class PunchTween final : public detail::Tween {
public:
    PunchTween(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity)
        : Tween(duration), m_Transform(&target) {
        Settings.Target = Ref<Object>(&target);
        Settings.HasTarget = true;
        // Vibrato counts swings per second, so 10 over 0.5 seconds gives 5 swings. At least two
        // are needed: one out and one back.
        const int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
        const float strength = glm::length(punch);
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        // The sum 1 + 2 + ... + swings, so that swing i takes (i + 1) / weights of the duration.
        // Five swings in 0.5 seconds have weights 15 and end at about 0.033, 0.1, 0.2, 0.333 and
        // 0.5.
        const double weights = swings * (swings + 1) / 2.0;
        double end = 0;
        for (int i = 0; i < swings; ++i) {
            end += duration * (i + 1) / weights;
            // The last end is the duration itself, so rounding in the running sum cannot leave it
            // short or long.
            m_Ends.push_back(i == swings - 1 ? duration : end);
            // The share of the punch left for this swing. With five swings and elasticity 1 the
            // offsets are 1, -0.8, 0.6, -0.4 and 0 times the punch; elasticity scales only the
            // negative ones.
            const float left = strength > 0 ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 0.0f;
            if (i == swings - 1)
                m_Offsets.emplace_back(0);
            else if (i == 0)
                m_Offsets.push_back(punch);
            else if (i % 2 == 1)
                m_Offsets.push_back(-punch * left * elasticity);
            else
                m_Offsets.push_back(punch * left);
        }
    }

protected:
    // Every later step sets this scale plus an offset, so changes made to the scale by other code
    // while the punch runs are overwritten.
    void Startup() override { m_Start = m_Transform->LocalScale(); }
    void Show(double, double to, int, bool) override { apply(offsetAt(to)); }
    void Rewind() override { apply(Vector3(0)); }

private:
    Vector3 offsetAt(double time) const {
        // With no duration every swing ends at 0, and the progress below would divide zero by
        // zero.
        if (Settings.Duration <= 0) return Vector3(0);
        // Finds the first swing ending at or after the time, so a time exactly on a boundary
        // belongs to the swing that ends there, at progress 1.
        const auto swing = std::lower_bound(m_Ends.begin(), m_Ends.end(), time);
        if (swing == m_Ends.end()) return m_Offsets.back();
        const std::size_t i = static_cast<std::size_t>(swing - m_Ends.begin());
        const double begin = i == 0 ? 0.0 : m_Ends[i - 1];
        const Vector3 from = i == 0 ? Vector3(0) : m_Offsets[i - 1];
        const float progress = EaseValue(Settings.Curve, static_cast<float>((time - begin) / (m_Ends[i] - begin)));
        return from * (1 - progress) + m_Offsets[i] * progress;
    }
    void apply(const Vector3& offset) {
        if (!TargetGone()) m_Transform->SetLocalScale(m_Start + offset);
    }

    Transform* m_Transform;  // used only while the target check passes
    Vector3 m_Start{1};
    std::vector<double> m_Ends;  // seconds at which each offset is reached
    std::vector<Vector3> m_Offsets;
};

// Fast turns the angles into one end quaternion up front, while the other mode passes the raw
// degrees on to its own rule. Making the tween does not register it, hence the explicit call to
// the engine.
template <class Get, class Set>
TweenHandle rotation(Transform& transform, Get getter, Set setter, const Vector3& degrees, float duration,
                     RotateMode mode) {
    std::shared_ptr<detail::Tween> tween;
    if (mode == RotateMode::Fast)
        tween = detail::MakePropertyTween<detail::QuaternionRule>(transform, getter, setter, Math::Euler(degrees),
                                                                  duration);
    else
        tween = detail::MakePropertyTween<detail::AxisAddRule>(transform, getter, setter, degrees, duration);
    detail::AddToCurrentEngine(tween);
    return TweenHandle(tween);
}

}  // namespace

namespace Tweens {

TweenerHandle<Vector3> Move(Transform& transform, const Vector3& position, float duration) {
    return To(transform, &Transform::Position, &Transform::SetPosition, position, duration);
}

TweenerHandle<Vector3> LocalMove(Transform& transform, const Vector3& position, float duration) {
    return To(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, position, duration);
}

TweenerHandle<float> LocalMoveY(Transform& transform, float y, float duration) {
    return To(
        transform, [](const Transform& t) { return t.LocalPosition().y; },
        [](Transform& t, float value) {
            // Reads the whole position afresh at each step, so x and z keep whatever other code or
            // tweens have set meanwhile.
            Vector3 p = t.LocalPosition();
            p.y = value;
            t.SetLocalPosition(p);
        },
        y, duration);
}

TweenerHandle<Vector3> Scale(Transform& transform, const Vector3& scale, float duration) {
    return To(transform, &Transform::LocalScale, &Transform::SetLocalScale, scale, duration);
}

TweenHandle Rotate(Transform& transform, const Vector3& degrees, float duration, RotateMode mode) {
    return rotation(transform, &Transform::Rotation, &Transform::SetRotation, degrees, duration, mode);
}

TweenHandle LocalRotate(Transform& transform, const Vector3& degrees, float duration, RotateMode mode) {
    return rotation(transform, &Transform::LocalRotation, &Transform::SetLocalRotation, degrees, duration, mode);
}

TweenHandle PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    auto tween = std::make_shared<PunchTween>(transform, punch, duration, vibrato, elasticity);
    detail::AddToCurrentEngine(tween);
    return TweenHandle(tween);
}

}  // namespace Tweens

}  // namespace engine
