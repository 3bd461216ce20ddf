/*
 * Checks Vector3 and Vector2 arithmetic, lengths, interpolation and, for Vector3, indexing and the
 * cross product's handedness. Most inputs are small whole numbers or binary fractions, so results
 * are exact and EXPECT_EQ can be used. Operator == compares exactly; ApproxEqual is the separate
 * choice wherever rounding is expected.
 */
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include "engine/math/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

TEST(Vector3Test, CrossFollowsLeftHandedAxes) {
    struct Case {
        Vector3 a, b, expected;
    };
    // The axes follow a cycle: right x up = forward, and each further step shifts by one. Parallel
    // vectors give zero. The last case works out as (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6,
    // -3).
    const Case cases[] = {
        {Vector3::right(), Vector3::up(), Vector3::forward()},
        {Vector3::up(), Vector3::forward(), Vector3::right()},
        {Vector3::forward(), Vector3::right(), Vector3::up()},
        {Vector3::up(), Vector3::right(), Vector3::back()},
        {Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3::zero()},
        {Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(-3, 6, -3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vector3::Cross(c.a, c.b), c.expected);
        // Swapping the operands flips the sign. For the zero case the expected value becomes -0,
        // which still compares equal to 0.
        EXPECT_EQ(Vector3::Cross(c.b, c.a), -c.expected);
    }
}

TEST(Vector3Test, ArithmeticAndMetrics) {
    Vector3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, Vector3(5, -3, 9));
    EXPECT_EQ(a - b, Vector3(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(b / 2.0f, Vector3(2, -2.5f, 3));
    EXPECT_EQ(Vector3::Scale(a, b), Vector3(4, -10, 18));
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 12.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).sqrMagnitude(), 49.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance(a, a + Vector3(0, 3, 4)), 5.0f);
    EXPECT_EQ(Vector3::left(), -Vector3::right());
    EXPECT_EQ(Vector3::down(), -Vector3::up());
    EXPECT_EQ(Vector3::back(), -Vector3::forward());
}

TEST(Vector3Test, EqualityIsExact) {
    Vector3 a(1, 2, 3);
    Vector3 b = a;
    // Moves y to the very next float above 2, the smallest change there is: == must notice it and
    // ApproxEqual must not.
    b.y = std::nextafter(b.y, 3.0f);
    EXPECT_NE(a, b);
    EXPECT_TRUE(ApproxEqual(a, b));
    EXPECT_FALSE(ApproxEqual(a, Vector3(1, 2, 3.001f)));
}

TEST(Vector3Test, NormalizedKeepsDirectionAndSurvivesZero) {
    Vector3 n = Vector3(0, -3, 4).normalized();
    EXPECT_TRUE(ApproxEqual(n, Vector3(0, -0.6f, 0.8f), 1e-6f));
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    // Tiny lengths would divide into huge or NaN components.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
    // Short but usable vectors must still normalise, so the cutoff for "zero" has to lie between
    // 1e-7 and this length of about 2.2e-3.
    EXPECT_NEAR(Vector3(1e-3f, 2e-3f, 0).normalized().magnitude(), 1.0f, 1e-6f);
}

// t outside 0 to 1 stops at the ends instead of running past them, so t = 3 gives b.
TEST(Vector3Test, LerpClampsT) {
    Vector3 a(0, 10, -2), b(10, 20, 2);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, 15, 0));
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 3.0f), b);
}

TEST(Vector3Test, IndexReadsWritesAndRejectsOutOfRange) {
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v, Vector3(1, 7, 3));
    // Reading through a reference to const exercises the const operator as well as the writable
    // one used above.
    const Vector3& c = v;
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[2], 3.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(c[-1], std::out_of_range);
}

TEST(Vector2Test, ArithmeticMetricsAndLerp) {
    Vector2 a(3, 4), b(-1, 2);
    EXPECT_EQ(a + b, Vector2(2, 6));
    EXPECT_EQ(a - b, Vector2(4, 2));
    // The unary minus binds first, so this is (-3, -4) doubled.
    EXPECT_EQ(-a * 2.0f, Vector2(-6, -8));
    EXPECT_EQ(a / 2.0f, Vector2(1.5f, 2));
    EXPECT_EQ(Vector2::Scale(a, b), Vector2(-3, 8));
    EXPECT_FLOAT_EQ(Vector2::Dot(a, b), 5.0f);
    EXPECT_FLOAT_EQ(a.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(a.sqrMagnitude(), 25.0f);
    EXPECT_FLOAT_EQ(Vector2::Distance(a, Vector2::zero()), 5.0f);
    EXPECT_TRUE(ApproxEqual(a.normalized(), Vector2(0.6f, 0.8f), 1e-6f));
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
    EXPECT_EQ(Vector2::Lerp(Vector2::zero(), Vector2::one(), 0.25f), Vector2(0.25f, 0.25f));
    EXPECT_EQ(Vector2::Lerp(Vector2::zero(), Vector2::one(), 2.0f), Vector2::one());
    EXPECT_EQ(Vector2::Lerp(Vector2::zero(), Vector2::one(), -2.0f), Vector2::zero());
}

}  // namespace
}  // namespace engine
