/*
 * Compares the easing curves with two independent tables: hand-computed midpoints and full
 * reference formulas in double precision. The midpoint table also drives the tests of the exact
 * end values and of the names. The reference table is sampled across the open range from 0 to 1.
 * Separate tests fix the overshoot of two InOut curves, the half-scale construction of InOut
 * curves, and the clamping of progress. A new curve needs a row in both tables, since their sizes
 * must agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "platform/tween/Ease.h"

using namespace engine;

namespace {

// One row per curve; the end-point and name tests walk these rows too, so a curve left out here
// escapes them.
struct EaseCase {
    Ease ease;
    float half;  // the value at t = 0.5
};

// Values at the midpoint, worked out by hand from each curve's formula.
const EaseCase k_Cases[] = {
    {Ease::Linear, 0.5f},
    {Ease::InSine, 1 - std::sqrt(0.5f)}, {Ease::OutSine, std::sqrt(0.5f)}, {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f}, {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f}, {Ease::OutQuart, 0.9375f}, {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f}, {Ease::OutQuint, 0.96875f}, {Ease::InOutQuint, 0.5f},
    {Ease::InExpo, 0.03125f}, {Ease::OutExpo, 0.96875f}, {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 1 - std::sqrt(0.75f)}, {Ease::OutCirc, std::sqrt(0.75f)}, {Ease::InOutCirc, 0.5f},
    {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f}, {Ease::InOutBack, 0.5f},
    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f}, {Ease::InOutElastic, 0.5f},
    {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f}, {Ease::InOutBounce, 0.5f},
};

// The reference form of every curve, each written out on its own in double precision, so the
// table below checks the shared In/Out/InOut construction rather than restating it.
constexpr double k_Pi = std::numbers::pi;
// InBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975, the dip below zero listed in
// k_Cases. The InOut form needs its own larger constant because each of its halves is scaled down
// by two.
constexpr double k_Back = 1.70158, k_BackInOut = k_Back * 1.525;
// These are angular steps for the sine. For InElastic at 0.5 the angle is -5.75 * k_Elastic, whose
// sine is 0.5, so the value is -0.03125 * 0.5 = -0.015625.
constexpr double k_Elastic = 2 * k_Pi / 3, k_ElasticInOut = 2 * k_Pi / 4.5;

// Four parabolas of the same width factor, split at 1/d, 2/d and 2.5/d. Since n equals d squared,
// each arc reaches 1 at the end of its interval, which keeps the curve continuous. At x = 0.5 the
// second arc applies: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
double outBounce(double x) {
    const double n = 7.5625, d = 2.75;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) return n * std::pow(x - 1.5 / d, 2) + 0.75;
    if (x < 2.5 / d) return n * std::pow(x - 2.25 / d, 2) + 0.9375;
    return n * std::pow(x - 2.625 / d, 2) + 0.984375;
}

struct Reference {
    Ease ease;
    std::function<double(double)> f;
};

const Reference k_References[] = {
    {Ease::Linear, [](double x) { return x; }},
    {Ease::InSine, [](double x) { return 1 - std::cos(x * k_Pi / 2); }},
    {Ease::OutSine, [](double x) { return std::sin(x * k_Pi / 2); }},
    {Ease::InOutSine, [](double x) { return -(std::cos(k_Pi * x) - 1) / 2; }},
    {Ease::InQuad, [](double x) { return x * x; }},
    {Ease::OutQuad, [](double x) { return 1 - (1 - x) * (1 - x); }},
    {Ease::InOutQuad, [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
    {Ease::InCubic, [](double x) { return x * x * x; }},
    {Ease::OutCubic, [](double x) { return 1 - std::pow(1 - x, 3); }},
    {Ease::InOutCubic, [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }},
    {Ease::InQuart, [](double x) { return std::pow(x, 4); }},
    {Ease::OutQuart, [](double x) { return 1 - std::pow(1 - x, 4); }},
    {Ease::InOutQuart, [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2; }},
    {Ease::InQuint, [](double x) { return std::pow(x, 5); }},
    {Ease::OutQuint, [](double x) { return 1 - std::pow(1 - x, 5); }},
    {Ease::InOutQuint, [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2; }},
    {Ease::InExpo, [](double x) { return std::pow(2, 10 * x - 10); }},
    {Ease::OutExpo, [](double x) { return 1 - std::pow(2, -10 * x); }},
    {Ease::InOutExpo,
     [](double x) { return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2; }},
    {Ease::InCirc, [](double x) { return 1 - std::sqrt(1 - x * x); }},
    {Ease::OutCirc, [](double x) { return std::sqrt(1 - (x - 1) * (x - 1)); }},
    {Ease::InOutCirc,
     [](double x) {
         return x < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * x, 2))) / 2
                        : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2;
     }},
    {Ease::InBack, [](double x) { return (k_Back + 1) * x * x * x - k_Back * x * x; }},
    {Ease::OutBack, [](double x) { return 1 + (k_Back + 1) * std::pow(x - 1, 3) + k_Back * std::pow(x - 1, 2); }},
    {Ease::InOutBack,
     [](double x) {
         return x < 0.5 ? std::pow(2 * x, 2) * ((k_BackInOut + 1) * 2 * x - k_BackInOut) / 2
                        : (std::pow(2 * x - 2, 2) * ((k_BackInOut + 1) * (x * 2 - 2) + k_BackInOut) + 2) / 2;
     }},
    {Ease::InElastic, [](double x) { return -std::pow(2, 10 * x - 10) * std::sin((x * 10 - 10.75) * k_Elastic); }},
    {Ease::OutElastic, [](double x) { return std::pow(2, -10 * x) * std::sin((x * 10 - 0.75) * k_Elastic) + 1; }},
    {Ease::InOutElastic,
     [](double x) {
         // Both halves share this sine. At x = 0.5 it is -1, so the first form tends to 0.5 and
         // the second gives 0.5, and the halves meet.
         const double s = std::sin((20 * x - 11.125) * k_ElasticInOut);
         return x < 0.5 ? -(std::pow(2, 20 * x - 10) * s) / 2 : std::pow(2, -20 * x + 10) * s / 2 + 1;
     }},
    {Ease::InBounce, [](double x) { return 1 - outBounce(1 - x); }},
    {Ease::OutBounce, [](double x) { return outBounce(x); }},
    {Ease::InOutBounce,
     [](double x) { return x < 0.5 ? (1 - outBounce(1 - 2 * x)) / 2 : (1 + outBounce(2 * x - 1)) / 2; }},
};

}  // namespace

TEST(Ease, EveryCurveMatchesItsReferenceFormAcrossTheRange) {
    // Stops the test at once if a curve was added to one table but not the other; it compares the
    // sizes, not which curves they hold.
    ASSERT_EQ(std::size(k_References), std::size(k_Cases));
    for (const Reference& r : k_References) {
        SCOPED_TRACE(EaseName(r.ease));
        // Steps 1 to 199 leave out the ends on purpose. The plain InExpo formula gives 2^-10,
        // about 0.00098, at 0, whereas EaseValue must return exactly 0 there, which another test
        // checks.
        for (int step = 1; step < 200; ++step) {
            const double t = step / 200.0;
            // The reference gets t as a double and the curve gets it rounded to float, so the
            // tolerance has to cover that rounding as well as the float arithmetic.
            EXPECT_NEAR(EaseValue(r.ease, static_cast<float>(t)), r.f(t), 2e-5) << "t = " << t;
        }
    }
}

TEST(Ease, InOutBackAndInOutElasticOvershootAsTheReferenceCurvesDo) {
    // By the reference form, 2x - 2 = -0.66 gives (0.4356 * 0.2223 + 2) / 2, about 1.048, so the
    // curve is above its end value here.
    EXPECT_NEAR(EaseValue(Ease::InOutBack, 0.67f), 1.048, 1e-3);
    EXPECT_NEAR(EaseValue(Ease::InOutElastic, 0.45f), 0.043, 1e-3);
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    for (const EaseCase& c : k_Cases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The ends are compared exactly, so a finished tween lands on its target without a
        // rounding error; the midpoint is allowed a small one.
        EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-6f);
    }
}

TEST(Ease, InOutCurvesRunTheInCurveAtHalfScaleOverTheFirstHalf) {
    EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.25f), EaseValue(Ease::InQuad, 0.5f) / 2, 1e-6f);
    // The second half is the Out curve, halved and raised by 0.5: here 0.5 + 0.765625 / 2 =
    // 0.8828125.
    EXPECT_NEAR(EaseValue(Ease::InOutBounce, 0.75f), 0.5f + EaseValue(Ease::OutBounce, 0.5f) / 2, 1e-6f);
}

TEST(Ease, ProgressOutsideZeroToOneIsClamped) {
    // The progress is clamped, not the result: OutBack and InElastic still leave the 0 to 1 range
    // between their ends.
    EXPECT_EQ(EaseValue(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(Ease::InElastic, 1.5f), 1.0f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (const EaseCase& c : k_Cases) EXPECT_EQ(EaseFromName(EaseName(c.ease)), c.ease);
    EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
    // Lookup is case-sensitive, and a failed one gives an empty optional rather than a default
    // curve.
    EXPECT_FALSE(EaseFromName("outquad").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}
