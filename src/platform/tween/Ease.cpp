#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float k_Pi = std::numbers::pi_v<float>;
constexpr float k_BackOvershoot = 1.70158f;  // the customary 10% overshoot

float outBounce(float t) {
    constexpr float k_Scale = 7.5625f, k_Span = 2.75f;
    if (t < 1 / k_Span) return k_Scale * t * t;
    if (t < 2 / k_Span) { t -= 1.5f / k_Span; return k_Scale * t * t + 0.75f; }
    if (t < 2.5f / k_Span) { t -= 2.25f / k_Span; return k_Scale * t * t + 0.9375f; }
    t -= 2.625f / k_Span;
    return k_Scale * t * t + 0.984375f;
}

using Curve = float (*)(float);

// The "In" curve of each family, indexed by family (Sine first, as in the enumeration).
constexpr std::array<Curve, 10> k_InCurves = {
    [](float t) { return 1 - std::cos(t * k_Pi / 2); },
    [](float t) { return t * t; },
    [](float t) { return t * t * t; },
    [](float t) { return t * t * t * t; },
    [](float t) { return t * t * t * t * t; },
    [](float t) { return t == 0 ? 0.0f : std::exp2(10 * t - 10); },
    [](float t) { return 1 - std::sqrt(1 - t * t); },
    [](float t) { return (k_BackOvershoot + 1) * t * t * t - k_BackOvershoot * t * t; },
    [](float t) { return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * k_Pi / 3)); },
    [](float t) { return 1 - outBounce(1 - t); },
};

constexpr std::array<std::string_view, 31> k_Names = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

float EaseValue(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (ease == Ease::Linear) return t;
    const int index = static_cast<int>(ease) - 1;
    const Curve in = k_InCurves[index / 3];
    switch (index % 3) {
        case 0: return in(t);
        case 1: return 1 - in(1 - t);
        default: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
    }
}

std::string_view EaseName(Ease ease) { return k_Names[static_cast<int>(ease)]; }

std::optional<Ease> EaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < k_Names.size(); ++i)
        if (k_Names[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
