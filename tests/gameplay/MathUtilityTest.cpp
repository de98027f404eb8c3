// The curve and distance helpers.
#include <gtest/gtest.h>

#include "gameplay/MathUtility.h"

namespace MathUtility = Project::Util::MathUtility;
using engine::Vector3;

TEST(MathUtilityTest, MapAndSquaredDistance) {
    EXPECT_FLOAT_EQ(MathUtility::Map(5, 0, 10, 100, 200), 150);
    // -5 lies half an input range below 0, so the result lies half an output range below 100: 100
    // - 0.5 * 100 = 50.
    EXPECT_FLOAT_EQ(MathUtility::Map(-5, 0, 10, 100, 200), 50) << "not clamped";
    // The input range runs down from 4 to 0, so 2 is (2 - 4) / (0 - 4) = 0.5 of the way.
    EXPECT_FLOAT_EQ(MathUtility::Map(2, 4, 0, 0, 1), 0.5f) << "reversed ranges";
    EXPECT_FLOAT_EQ(MathUtility::DistanceSqr(Vector3(1, 2, 3), Vector3(4, 6, 3)), 25);
    EXPECT_FLOAT_EQ(MathUtility::DistanceSqr(0.19f, 0, 0, 0, 0, 0), 0.19f * 0.19f);
}

TEST(MathUtilityTest, ParabolasPeakHalfwayAndEndOnTheLine) {
    const Vector3 start{0, 1, 0}, end{4, 3, 8};
    EXPECT_EQ(MathUtility::Parabola(start, end, 2, 0), start);
    EXPECT_EQ(MathUtility::Parabola(start, end, 2, 1), end);
    EXPECT_EQ(MathUtility::Parabola(start, end, 2, 0.5f), Vector3(2, 2 + 2, 4)) << "the line plus the full height";

    using MathUtility::Direction;
    // Halfway, the sideways bulge is 0.5, a quarter of the 2 passed in, where Parabola adds all of
    // it; y and z stay on the straight line.
    EXPECT_EQ(MathUtility::HorizontalParabola(start, end, 2, 0.5f, Direction::Right), Vector3(2 + 0.5f, 2, 4));
    EXPECT_EQ(MathUtility::HorizontalParabola(start, end, 2, 0.5f, Direction::Left), Vector3(2 - 0.5f, 2, 4));
    EXPECT_EQ(MathUtility::HorizontalParabola(start, end, 2, 1, Direction::Left), end);
}
