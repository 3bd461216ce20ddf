/*
 * Checks the scalar float helpers for wrapping, angles, stepping, interpolation and comparison,
 * mostly at the edges where rounding, a sign or an empty span decides the result.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(MathfTest, RepeatWrapsIntoHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    const Case cases[] = {
        {370.0f, 360.0f, 10.0f},
        {-10.0f, 360.0f, 350.0f},
        {360.0f, 360.0f, 0.0f},
        {-720.0f, 360.0f, 0.0f},
        {0.0f, 360.0f, 0.0f},
        {5.5f, 2.0f, 1.5f},
        // So small that 360 + t rounds to 360: must fold to 0, never return the length itself.
        {-1e-6f, 360.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float r = Mathf::Repeat(c.t, c.length);
        EXPECT_NEAR(r, c.expected, 1e-4f) << "Repeat(" << c.t << ", " << c.length << ")";
        // The tolerance above would accept a slightly negative result for 0, so the range is
        // checked exactly.
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, c.length);
    }
    // -0.0 compares equal to 0.0; only the sign bit tells them apart.
    EXPECT_FALSE(std::signbit(Mathf::Repeat(-0.0f, 360.0f)));
}

TEST(MathfTest, DeltaAngleTakesShortestTurn) {
    struct Case {
        float current, target, expected;
    };
    // Results lie above -180 and up to 180: a half turn counts as positive even from 90 to -90,
    // while 181 becomes -179.
    const Case cases[] = {
        {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},
        {0.0f, 540.0f, 180.0f}, {-720.0f, 45.0f, 45.0f}, {90.0f, -90.0f, 180.0f},
        {30.0f, 30.0f, 0.0f},   {0.0f, 181.0f, -179.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
    }
}

TEST(MathfTest, MoveTowardsStepsWithoutOvershoot) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // A full step would reach 12, so the result stops at the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(-9.0f, -10.0f, 3.0f), -10.0f);
}

TEST(MathfTest, LerpAndInverseLerpClamp) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    // A reversed span works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // An empty span has no inside; it must not divide by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-5.0f, -1.0f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(1.5f), 1.0f);
}

TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 4 * std::numeric_limits<float>::epsilon()));
    // Neighbouring floats near 1e6 are 0.0625 apart, so one step counts as equal and the 2.0
    // below, 32 steps, does not.
    EXPECT_TRUE(Mathf::Approximately(1e6f, std::nextafter(1e6f, 2e6f)));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
    // A purely relative tolerance shrinks to nothing beside zero; a small absolute floor is needed
    // for this to hold.
    EXPECT_TRUE(Mathf::Approximately(0.0f, std::numeric_limits<float>::denorm_min()));
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    // Sign has just two results, so a caller can multiply by it without losing the value at zero.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
}

}  // namespace
}  // namespace engine
