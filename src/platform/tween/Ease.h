#pragma once
// Easing curves: how a tween's progress (0..1 of the time) maps to progress of the value.
//
// The curves are the published reference forms that tween libraries ship. Every family is defined
// by its "In" curve f; "Out" is 1 - f(1 - t) and "InOut" runs the In curve over the first half and
// the Out curve over the second, except that Back's InOut overshoots harder and Elastic's InOut
// rings slower, as the reference forms do. Back and Elastic overshoot outside 0..1 on purpose;
// every curve is exactly 0 at t = 0 and exactly 1 at t = 1.
#include <optional>
#include <string_view>

namespace engine {

// Order matters: after Linear, each family has In, Out and InOut in that order.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// The eased progress for progress `t`; t is clamped to 0..1 first.
float EaseValue(Ease ease, float t);

/// The enumerator's name ("OutQuad"), as assets write it.
std::string_view EaseName(Ease ease);
/// The ease with that exact name, or nothing.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
