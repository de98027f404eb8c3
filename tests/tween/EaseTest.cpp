/*
 * Checks the easing curves where their values can be worked out: at both ends, at the midpoint, at
 * a quarter point of two in-out curves and outside the range. One table pairs each curve with its
 * midpoint and drives both the value test and the name round trip, so a curve added to it gets
 * both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using namespace engine;

namespace {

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

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    for (const EaseCase& c : k_Cases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The ends are compared exactly, so that a finished curve leaves no rounding error; only
        // the midpoint has a tolerance.
        EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-6f);
    }
}

TEST(Ease, InOutCurvesRunTheInCurveAtHalfScaleOverTheFirstHalf) {
    // Worked through: InQuad at 0.5 is 0.25, and half of that is 0.125.
    EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.25f), EaseValue(Ease::InQuad, 0.5f) / 2, 1e-6f);
    // The second half is the out curve, halved and raised by 0.5: 0.5 + 0.765625 / 2 = 0.8828125.
    EXPECT_NEAR(EaseValue(Ease::InOutBounce, 0.75f), 0.5f + EaseValue(Ease::OutBounce, 0.5f) / 2, 1e-6f);
}

TEST(Ease, ProgressOutsideZeroToOneIsClamped) {
    // OutBack passes 1 inside the range (about 1.088 halfway), so it is the progress that is
    // clamped and not the value.
    EXPECT_EQ(EaseValue(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(Ease::InElastic, 1.5f), 1.0f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (const EaseCase& c : k_Cases) EXPECT_EQ(EaseFromName(EaseName(c.ease)), c.ease);
    EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
    // Lookup is case-sensitive.
    EXPECT_FALSE(EaseFromName("outquad").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}
