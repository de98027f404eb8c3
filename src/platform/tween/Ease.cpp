#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float k_Pi = std::numbers::pi_v<float>;
constexpr float k_BackOvershoot = 1.70158f;  // the customary 10% overshoot
// The InOut forms of Back and Elastic run a stronger curve than In on each half, as the reference
// forms do: 1.525 times the overshoot, and a ring 1.5 times as long.
constexpr float k_InOutBackOvershoot = k_BackOvershoot * 1.525f;
constexpr float k_ElasticPeriod = 0.3f, k_InOutElasticPeriod = k_ElasticPeriod * 1.5f;

float outBounce(float t) {
    constexpr float k_Scale = 7.5625f, k_Span = 2.75f;
    if (t < 1 / k_Span) return k_Scale * t * t;
    if (t < 2 / k_Span) { t -= 1.5f / k_Span; return k_Scale * t * t + 0.75f; }
    if (t < 2.5f / k_Span) { t -= 2.25f / k_Span; return k_Scale * t * t + 0.9375f; }
    t -= 2.625f / k_Span;
    return k_Scale * t * t + 0.984375f;
}

float inBack(float t, float overshoot) { return (overshoot + 1) * t * t * t - overshoot * t * t; }

// A sine swelling exponentially to its crest at t = 1; `period` is in units of t.
float inElastic(float t, float period) {
    return -std::exp2(10 * t - 10) * std::sin((t - 1 - period / 4) * (2 * k_Pi / period));
}

using Curve = float (*)(float);

struct Family {
    Curve in;
    Curve inOutHalf;  // the In curve that each half of InOut runs, squeezed into that half
};

constexpr Family same(Curve in) { return {in, in}; }

// Indexed by family (Sine first, as in the enumeration).
constexpr std::array<Family, 10> k_Families = {
    same([](float t) { return 1 - std::cos(t * k_Pi / 2); }),
    same([](float t) { return t * t; }),
    same([](float t) { return t * t * t; }),
    same([](float t) { return t * t * t * t; }),
    same([](float t) { return t * t * t * t * t; }),
    same([](float t) { return t == 0 ? 0.0f : std::exp2(10 * t - 10); }),
    same([](float t) { return 1 - std::sqrt(1 - t * t); }),
    Family{[](float t) { return inBack(t, k_BackOvershoot); },
           [](float t) { return inBack(t, k_InOutBackOvershoot); }},
    Family{[](float t) { return inElastic(t, k_ElasticPeriod); },
           [](float t) { return inElastic(t, k_InOutElasticPeriod); }},
    same([](float t) { return 1 - outBounce(1 - t); }),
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
    const Family& family = k_Families[index / 3];
    switch (index % 3) {
        case 0: return family.in(t);
        case 1: return 1 - family.in(1 - t);
        default: return t < 0.5f ? family.inOutHalf(2 * t) / 2 : 1 - family.inOutHalf(2 - 2 * t) / 2;
    }
}

std::string_view EaseName(Ease ease) { return k_Names[static_cast<int>(ease)]; }

std::optional<Ease> EaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < k_Names.size(); ++i)
        if (k_Names[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
