/*
 * Checks quaternion construction, composition, inversion and interpolation in a left-handed system
 * with angles in degrees. The Euler tests come in three kinds: angles that must read back
 * unchanged, angles that need only describe the same rotation, and the fixed reading chosen at
 * gimbal lock. Later tests build their expected values from Euler and AngleAxis, so a fault in
 * either of those shows up in many places. Since q and -q are the same rotation, the quaternion
 * form of ApproxEqual accepts both signs, and comparisons here are about rotations rather than
 * components.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

bool AllFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Accepts 0 and rejects 360. The test is written as a negated "in range" so that NaN, which fails
// both comparisons, is rejected as well.
bool InDegreeRange(const Vector3& v) {
    for (int i = 0; i < 3; ++i) {
        if (!(v[i] >= 0.0f && v[i] < 360.0f))
            return false;
    }
    return true;
}

// Negative angles come back wrapped into [0, 360): -10 reads as 350.
TEST(QuaternionTest, EulerReadsBackNormalisedDegrees) {
    EXPECT_TRUE(ApproxEqual(Quaternion::Euler(30, 0, 0).eulerAngles(), Vector3(30, 0, 0)));
    EXPECT_TRUE(ApproxEqual(Quaternion::Euler(30, 90, 0).eulerAngles(), Vector3(30, 90, 0)));
    EXPECT_TRUE(ApproxEqual(Quaternion::Euler(-10, 0, 0).eulerAngles(), Vector3(350, 0, 0)));
}

TEST(QuaternionTest, EulerRoundTripsAwayFromGimbalLock) {
    // Pitch within (-90, 90) has a unique reading, which must come back angle for angle.
    const Vector3 cases[] = {
        {0, 0, 0},       {10, 20, 30},    {-45, 135, -60},    {89, 10, 20},
        {-89, 200, 300}, {0, 180, 0},     {0, 0, 180},        {45, -170, 170},
        {0, 400, 0},     {-30, -45, -60}, {60, 359.5f, 0.5f}, {1e-3f, 1e-3f, 1e-3f},
    };
    for (const Vector3& in : cases) {
        // Repeat brings the inputs into the range eulerAngles answers in: -45 becomes 315 and 400
        // becomes 40.
        Vector3 expected(Mathf::Repeat(in.x, 360), Mathf::Repeat(in.y, 360),
                         Mathf::Repeat(in.z, 360));
        Vector3 out = Quaternion::Euler(in).eulerAngles();
        EXPECT_TRUE(ApproxEqual(out, expected, 1e-3f))
            << "in " << testing::PrintToString(in) << " out " << testing::PrintToString(out);
        EXPECT_TRUE(InDegreeRange(out)) << testing::PrintToString(out);
    }
}

TEST(QuaternionTest, EulerAnglesDescribeTheSameRotation) {
    // Pitches past 90 and gimbal lock have other readings; what matters is the rotation.
    const Vector3 cases[] = {
        {120, 0, 0},      {180, 30, 40},  {-100, 10, 10},     {90, 0, 0},
        {90, 30, 0},      {90, 30, 45},   {-90, 30, 45},      {270, -60, 10},
        {89.999f, 20, 5}, {89.9f, 20, 5}, {-89.99f, 200, 45},
    };
    // The angles themselves are not compared, because a pitch of 120 may just as well read as (60,
    // 180, 180). Building a quaternion from the reading and comparing it with q settles whether
    // they agree.
    for (const Vector3& in : cases) {
        Quaternion q = Quaternion::Euler(in);
        Vector3 out = q.eulerAngles();
        // Close to a pitch of 90, rounding can push a sine slightly past 1, where an arcsine gives
        // NaN; the finite check would show that.
        EXPECT_TRUE(AllFinite(out) && InDegreeRange(out)) << testing::PrintToString(out);
        EXPECT_TRUE(ApproxEqual(Quaternion::Euler(out), q, 2e-4f))
            << "in " << testing::PrintToString(in) << " out " << testing::PrintToString(out);
    }
}

// At a pitch of 90 or -90 the y and z turns share one axis, so a single rotation has endless
// readings. This pins the one that eulerAngles must pick: z is 0, y carries the combined turn, and
// a pitch of -90 reads as 270.
TEST(QuaternionTest, GimbalLockPutsTheWholeTurnInY) {
    struct Case {
        Vector3 in, expected;
    };
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        // At x = 90 turning y or z the same amount cancels: only y - z counts.
        {{90, 50, 20}, {90, 30, 0}},
        // At x = -90 they add.
        {{-90, 10, 20}, {270, 30, 0}},
    };
    for (const Case& c : cases) {
        Vector3 out = Quaternion::Euler(c.in).eulerAngles();
        // The tolerance is looser than in the other Euler tests because the sine is nearly flat
        // around 90 degrees, so a tiny rounding error in it moves the angle noticeably.
        EXPECT_TRUE(ApproxEqual(out, c.expected, 1e-2f))
            << "in " << testing::PrintToString(c.in) << " out " << testing::PrintToString(out);
    }
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    const Vector3 cases[] = {{10, 20, 30}, {-70, 160, 95}, {90, 45, -30}, {0, 0, 270}};
    for (const Vector3& e : cases) {
        // The right operand acts first, so reading the product from right to left gives z, then x,
        // then y.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                              Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(ApproxEqual(Quaternion::Euler(e), composed, 1e-6f))
            << testing::PrintToString(e);
    }
}

TEST(QuaternionTest, RotatesVectorsLeftHanded) {
    struct Case {
        Vector3 euler, in, expected;
    };
    // These fix the sign of a positive turn about each axis. The last two also fix the order: in
    // the final one, pitch takes up to forward and yaw then takes forward to right.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch
        {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
        {{0, 180, 0}, Vector3(1, 2, 3), Vector3(-1, 2, -3)},
        // Roll happens first, so it is taken about the un-yawed forward axis.
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        {{90, 90, 0}, Vector3::up(), Vector3::right()},
    };
    for (const Case& c : cases) {
        Vector3 out = Quaternion::Euler(c.euler) * c.in;
        EXPECT_TRUE(ApproxEqual(out, c.expected, 1e-6f))
            << testing::PrintToString(c.euler) << " * " << testing::PrintToString(c.in) << " gave "
            << testing::PrintToString(out);
    }
}

TEST(QuaternionTest, ProductAppliesRightOperandFirst) {
    // Both are quarter turns, so either order lands exactly on an axis and a swapped product
    // cannot be taken for rounding.
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
    // pitch takes forward to down, which yaw leaves alone; yaw first takes it to right instead.
    EXPECT_TRUE(ApproxEqual((yaw * pitch) * Vector3::forward(), Vector3::down(), 1e-6f));
    EXPECT_TRUE(ApproxEqual((pitch * yaw) * Vector3::forward(), Vector3::right(), 1e-6f));
    Vector3 v(0.3f, -2, 5);
    // Rotating by the product has to equal rotating by each factor in turn, which the vector
    // operator and the quaternion product must agree on.
    EXPECT_TRUE(ApproxEqual((yaw * pitch) * v, yaw * (pitch * v), 1e-5f));
    EXPECT_EQ(Quaternion::identity() * v, v);
}

TEST(QuaternionTest, InverseUndoesRotation) {
    Quaternion q = Quaternion::Euler(25, -130, 70);
    Vector3 v(1, -2, 0.5f);
    EXPECT_TRUE(ApproxEqual(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
    EXPECT_TRUE(ApproxEqual(q * Quaternion::Inverse(q), Quaternion::identity(), 1e-6f));
    // Not unit length: the conjugate alone would leave a factor of |q|^2.
    Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    // q has unit length, so scaled times its conjugate gives 9 rather than 1; Inverse has to
    // divide by the squared length.
    EXPECT_TRUE(ApproxEqual(scaled * Quaternion::Inverse(scaled), Quaternion::identity(), 1e-6f));
    // A zero quaternion has no inverse and dividing by its squared length would give NaN, so the
    // identity is the agreed answer.
    EXPECT_EQ(Quaternion::Inverse(Quaternion(0, 0, 0, 0)), Quaternion::identity());
}

TEST(QuaternionTest, AngleAxisNormalisesAxis) {
    EXPECT_TRUE(ApproxEqual(Quaternion::AngleAxis(60, Vector3(0, 5, 0)),
                            Quaternion::AngleAxis(60, Vector3::up()), 1e-6f));
    // A zero axis names no direction, so the result is no rotation, whatever the angle.
    EXPECT_EQ(Quaternion::AngleAxis(60, Vector3::zero()), Quaternion::identity());
    Quaternion diagonal = Quaternion::AngleAxis(120, Vector3(1, 1, 1));
    // A third of a turn about the diagonal cycles the axes.
    EXPECT_TRUE(ApproxEqual(diagonal * Vector3::right(), Vector3::up(), 1e-6f));
    EXPECT_TRUE(ApproxEqual(diagonal * Vector3::up(), Vector3::forward(), 1e-6f));
}

// Angle measures the shorter way between two rotations, so results lie within 0 to 180: 270 about
// up counts as 90. A quaternion and its negation are 0 apart.
TEST(QuaternionTest, AngleBetweenRotations) {
    struct Case {
        Quaternion a, b;
        float expected;
    };
    // Any starting rotation would do: the case that turns q by a further 40 degrees must give 40
    // regardless of q and of the axis.
    Quaternion q = Quaternion::Euler(10, 20, 30);
    const Case cases[] = {
        {Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::up()), 90},
        {Quaternion::identity(), Quaternion::AngleAxis(270, Vector3::up()), 90},
        {Quaternion::identity(), Quaternion::AngleAxis(180, Vector3::right()), 180},
        {q, -q, 0},
        {q, q * Quaternion::AngleAxis(40, Vector3(1, 2, 3)), 40},
        // Small angles: acos of a dot product near 1 would lose these entirely.
        {Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::forward()), 0.01f},
    };
    for (const Case& c : cases) {
        // The tolerance is a tenth of the smallest expected angle, so an answer of 0 for the 0.01
        // degree case fails.
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.expected, 1e-3f)
            << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b);
    }
}

TEST(QuaternionTest, NormalizedAndApproxEqual) {
    Quaternion q = Quaternion(1, 2, 3, 4).normalized();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    // There is no direction to keep at zero length, so normalising falls back to the identity
    // instead of dividing by zero.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
    EXPECT_EQ(Quaternion(), Quaternion::identity());
    EXPECT_TRUE(ApproxEqual(q, -q));
    EXPECT_FALSE(ApproxEqual(q, Quaternion::identity()));
    // A tenth of a degree must still count as different. It changes w by only about 4e-7 but y by
    // about 9e-4, so a comparison that looks at w alone, or at a dot product near 1, could miss
    // it.
    EXPECT_FALSE(ApproxEqual(Quaternion::Euler(0, 0.1f, 0), Quaternion::identity()));
}

TEST(QuaternionTest, LookRotationAimsForwardAndKeepsUp) {
    struct Case {
        Vector3 forward, up;
        Quaternion expected;
    };
    // Neither vector needs unit length, and up is only a hint that settles the roll: forward with
    // up to the right gives a roll of -90. A zero forward gives the identity.
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), Quaternion::identity()},
        {Vector3::right(), Vector3::up(), Quaternion::Euler(0, 90, 0)},
        {Vector3::back(), Vector3::up(), Quaternion::Euler(0, 180, 0)},
        {Vector3(0, -1, 1), Vector3::up(), Quaternion::Euler(45, 0, 0)},
        {Vector3::forward(), Vector3::right(), Quaternion::Euler(0, 0, -90)},
        {Vector3(-3, 0, 0), Vector3(0, 2, 0), Quaternion::Euler(0, 270, 0)},
        // Up parallel to forward: fall back to world up, then to pitching about x.
        {Vector3::right(), Vector3::right(), Quaternion::Euler(0, 90, 0)},
        {Vector3::down(), Vector3::up(), Quaternion::Euler(90, 0, 0)},
        {Vector3::up(), Vector3::up(), Quaternion::Euler(-90, 0, 0)},
        {Vector3::zero(), Vector3::up(), Quaternion::identity()},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(ApproxEqual(q, c.expected, 1e-5f))
            << "forward " << testing::PrintToString(c.forward) << " up "
            << testing::PrintToString(c.up) << " gave " << testing::PrintToString(q);
    }
}

TEST(QuaternionTest, LookRotationOfArbitraryDirections) {
    // None of these is vertical, because the cross product with world up below would then be zero
    // and the check would prove nothing.
    const Vector3 directions[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0.1f, -5, 0.2f}, {-1, -1, -1}};
    for (const Vector3& d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(ApproxEqual(q * Vector3::forward(), d.normalized(), 1e-5f));
        // Its up stays in the vertical plane through forward, on the upper side.
        Vector3 up = q * Vector3::up();
        // Crossing world up with d gives the horizontal axis to the side. A zero dot product means
        // the rotated up does not lean that way, so there is no roll. Normalising gives the
        // tolerance the same meaning for each direction.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::up(), d).normalized()), 0, 1e-5f);
        EXPECT_GT(up.y, 0);
    }
}

// t is a share of the angle, so t = 0.25 on a 90 degree arc must give 22.5 degrees. Values of t
// outside 0 to 1 are clamped to the ends.
TEST(QuaternionTest, SlerpFollowsShortArcAtConstantSpeed) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_TRUE(ApproxEqual(Quaternion::Slerp(a, b, 0), a, 1e-6f));
    EXPECT_TRUE(ApproxEqual(Quaternion::Slerp(a, b, 1), b, 1e-6f));
    EXPECT_TRUE(ApproxEqual(Quaternion::Slerp(a, b, 0.25f),
                            Quaternion::AngleAxis(22.5f, Vector3::up()), 1e-6f));
    EXPECT_TRUE(ApproxEqual(Quaternion::Slerp(a, b, 2), b, 1e-6f));
    EXPECT_TRUE(ApproxEqual(Quaternion::Slerp(a, b, -1), a, 1e-6f));
    // 270 about up is -90: halfway is -45, not 135.
    EXPECT_TRUE(ApproxEqual(Quaternion::Slerp(a, Quaternion::AngleAxis(270, Vector3::up()), 0.5f),
                            Quaternion::AngleAxis(-45, Vector3::up()), 1e-6f));
    // Nearly equal inputs take the lerp path and must stay unit length.
    Quaternion c = Quaternion::AngleAxis(0.001f, Vector3::right());
    // The usual slerp weights divide by the sine of the angle between the inputs, which is almost
    // zero here; that is why close inputs need a path of their own.
    Quaternion mid = Quaternion::Slerp(a, c, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(a, mid), 0.0005f, 1e-4f);
}

}  // namespace
}  // namespace engine
