/*
 * Checks the 4x4 matrix against hand-computed numbers and against the same transforms built step
 * by step. FromRows turns matrices written row by row into Matrix4x4 values, and kPlacements
 * supplies the translation, rotation and scale sets shared by the TRS and inverse tests. The
 * storage and product tests fix the conventions the later ones lean on: column-major memory,
 * column vectors, and the right operand acting first. EXPECT_EQ is used where the arithmetic is
 * exact in float, ApproxEqual where rounding enters.
 */
#include "engine/math/Matrix4x4.h"

#include "engine/math/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

// Tests write matrices the way they read on paper, row by row.
Matrix4x4 FromRows(const float (&rows)[4][4]) {
    // Writes through the (row, column) operator rather than into m, so the helper does not depend
    // on the memory layout that StorageIsColumnMajor checks.
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            result(r, c) = rows[r][c];
    }
    return result;
}

// The inputs for one TRS matrix, with euler in degrees.
struct Placement {
    Vector3 t;
    Vector3 euler;
    Vector3 s;
};

// Covers no transform at all, a mirror (scale -1 on x), mixed signs and uneven scales. No scale
// component may be zero, because InverseOfTrsUndoesIt divides by each of them; flat scales belong
// in SingularMatrixInvertsToZero.
const Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 10}, {30, -45, 60}, {2, 3, 4}},
    {{0, 0, 0}, {90, 0, 0}, {-1, 1, 1}},
    {{100, -200, 50}, {-80, 170, 10}, {0.5f, -2, 0.25f}},
    // Tiny but uniform: invertible, though its determinant is 1e-12.
    {{1, 1, 1}, {10, 20, 30}, {1e-4f, 1e-4f, 1e-4f}},
};

TEST(Matrix4x4Test, StorageIsColumnMajor) {
    Matrix4x4 a = FromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    // Element (r, c) lies at m[c * 4 + r]. For i = 4 that is column 1, row 0, which holds 2 in the
    // matrix above.
    const float expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], expected[i]) << "m[" << i << "]";
    EXPECT_EQ(a.GetColumn(1), Vector4(2, 6, 10, 14));
    EXPECT_EQ(a.GetRow(2), Vector4(9, 10, 11, 12));
    // Rebuilding the matrix from its own columns shows that the four-vector constructor takes
    // columns, not rows.
    EXPECT_EQ(Matrix4x4(a.GetColumn(0), a.GetColumn(1), a.GetColumn(2), a.GetColumn(3)), a);
    Matrix4x4 t = a.transpose();
    EXPECT_EQ(t.GetRow(1), a.GetColumn(1));
    // Row 0, column 3 of the transpose is row 3, column 0 of a, which is 13.
    EXPECT_EQ(t(0, 3), 13.0f);

    Matrix4x4 move = Matrix4x4::Translate({7, 8, 9});
    EXPECT_EQ(move.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(move.GetPosition(), Vector3(7, 8, 9));
    EXPECT_EQ(Matrix4x4(), Matrix4x4::identity());
}

TEST(Matrix4x4Test, IndexingRejectsOutOfRange) {
    Matrix4x4 a;
    // Access through a reference to const checks the const overload; the calls on a check the
    // writable one.
    const Matrix4x4& c = a;
    EXPECT_THROW(a(4, 0), std::out_of_range);
    EXPECT_THROW(c(0, -1), std::out_of_range);
    EXPECT_THROW(a.GetColumn(4), std::out_of_range);
    EXPECT_THROW(a.GetRow(-1), std::out_of_range);
}

TEST(Matrix4x4Test, ProductMatchesHandComputed) {
    Matrix4x4 a = FromRows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 3}, {0, 0, 0, 1}});
    Matrix4x4 b = FromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}});
    // Row 0 of a is (1, 2, 0, 0), so the product's row 0 is b's row 0 plus twice b's row 1: (0, 1,
    // 0, 0) + (2, 0, 0, 0) = (2, 1, 0, 0). The two orders give different results, so swapped
    // operands cannot pass.
    EXPECT_EQ(a * b, FromRows({{2, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 2, 3}, {0, 0, 0, 1}}));
    EXPECT_EQ(b * a, FromRows({{0, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 2, 6}, {0, 0, 0, 1}}));
    // The right operand acts first.
    Matrix4x4 move = Matrix4x4::Translate({1, 0, 0});
    Matrix4x4 grow = Matrix4x4::Scale({2, 2, 2});
    // Here (1, 1, 1) is doubled to (2, 2, 2) and then moved to (3, 2, 2). In the other order it is
    // moved to (2, 1, 1) first, and doubling gives (4, 2, 2).
    EXPECT_EQ((move * grow).MultiplyPoint3x4({1, 1, 1}), Vector3(3, 2, 2));
    EXPECT_EQ((grow * move).MultiplyPoint3x4({1, 1, 1}), Vector3(4, 2, 2));
}

TEST(Matrix4x4Test, MultiplyVariantsMatchHandComputed) {
    Matrix4x4 a = FromRows({{2, 0, 1, -1}, {0, 3, 0, 2}, {1, 1, 1, 1}, {0, 0, 0.5f, 1}});
    Vector3 p(1, 2, 4);
    // (5, 8, 8) with w = 3.
    EXPECT_TRUE(ApproxEqual(a.MultiplyPoint(p), Vector3(5.0f / 3, 8.0f / 3, 8.0f / 3), 1e-6f));
    // Leaves out the bottom row and the divide by w, so the raw (5, 8, 8) comes back.
    EXPECT_EQ(a.MultiplyPoint3x4(p), Vector3(5, 8, 8));
    // A direction also drops the translation column (-1, 2, 1), which turns (5, 8, 8) into (6, 6,
    // 7).
    EXPECT_EQ(a.MultiplyVector(p), Vector3(6, 6, 7));

    // A bare perspective: w takes the depth.
    Matrix4x4 perspective = FromRows({{1, 0, 0, 2}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}});
    // The rows give (4, 8, 8) with w = z = 8, and dividing by 8 leaves (0.5, 1, 1).
    EXPECT_EQ(perspective.MultiplyPoint({2, 4, 8}), Vector3(0.5f, 1, 1));
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
    for (const Placement& c : kPlacements) {
        Quaternion r = Quaternion::Euler(c.euler);
        Matrix4x4 trs = Matrix4x4::TRS(c.t, r, c.s);
        // Compared exactly: TRS has to store the translation as given, with no rotation or scale
        // mixed in.
        EXPECT_EQ(trs.GetPosition(), c.t);
        EXPECT_TRUE(ApproxEqual(
            trs, Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(c.s)));
        for (const Vector3& p : points) {
            // The same transform worked out without a matrix: scale each component, rotate, then
            // add the translation. MultiplyVector is held to this formula without c.t.
            Vector3 expected = c.t + r * Vector3::Scale(c.s, p);
            EXPECT_TRUE(ApproxEqual(trs.MultiplyPoint(p), expected))
                << testing::PrintToString(p) << " under " << testing::PrintToString(trs);
            EXPECT_TRUE(ApproxEqual(trs.MultiplyPoint3x4(p), expected));
            EXPECT_TRUE(ApproxEqual(trs.MultiplyVector(p), r * Vector3::Scale(c.s, p)));
        }
    }
}

TEST(Matrix4x4Test, InverseOfTrsUndoesIt) {
    for (const Placement& c : kPlacements) {
        Quaternion r = Quaternion::Euler(c.euler);
        Matrix4x4 trs = Matrix4x4::TRS(c.t, r, c.s);
        Matrix4x4 inv = trs.inverse();
        EXPECT_TRUE(ApproxEqual(trs * inv, Matrix4x4::identity()))
            << testing::PrintToString(trs * inv);
        // Undo each step in reverse order. The tolerance grows with the entries: a tiny scale
        // makes the inverse's entries large.
        Matrix4x4 expected = Matrix4x4::Scale({1 / c.s.x, 1 / c.s.y, 1 / c.s.z}) *
                             Matrix4x4::Rotate(Quaternion::Inverse(r)) * Matrix4x4::Translate(-c.t);
        // With a scale of 1e-4 the inverse has entries near 1e4, so the tolerance below grows to
        // roughly 0.1. For the identity placement it stays at 2e-5.
        float largest = 0;
        for (float v : expected.m)
            largest = std::fmax(largest, std::fabs(v));
        EXPECT_TRUE(ApproxEqual(inv, expected, 1e-5f * (1 + largest)))
            << testing::PrintToString(inv) << " vs " << testing::PrintToString(expected);
    }
}

TEST(Matrix4x4Test, InverseOfGeneralMatrix) {
    // The bottom row is not (0, 0, 0, 1), so a shortcut that assumes an affine matrix would fail
    // here. The determinant is 0.5, well away from singular.
    Matrix4x4 a = FromRows({{2, 0, 1, -1}, {0, 3, 0, 2}, {1, 1, 1, 1}, {0, 0, 0.5f, 1}});
    EXPECT_TRUE(ApproxEqual(a * a.inverse(), Matrix4x4::identity(), 1e-5f));
    EXPECT_TRUE(ApproxEqual(a.inverse() * a, Matrix4x4::identity(), 1e-5f));
    EXPECT_TRUE(ApproxEqual(a.inverse().inverse(), a, 1e-5f));
    // Powers of two have exact float reciprocals, so this inverse can be compared with EXPECT_EQ.
    EXPECT_EQ(Matrix4x4::Scale({2, 4, 8}).inverse(), Matrix4x4::Scale({0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(Matrix4x4::Translate({1, -2, 3}).inverse(), Matrix4x4::Translate({-1, 2, -3}));
}

TEST(Matrix4x4Test, SingularMatrixInvertsToZero) {
    // Rounding can leave the blended matrix with a determinant larger than the 1e-12 of the tiny
    // placement in kPlacements, which must still invert. A fixed cutoff on the determinant alone
    // could not satisfy both tests.
    Vector4 c0(0.1f, 0.7f, 0.3f, 0), c1(0.9f, 0.2f, 0.4f, 0);
    // A blend of the first two columns, off the exact plane only by float rounding.
    Vector4 blend(c0.x * 0.3f + c1.x * 0.7f, c0.y * 0.3f + c1.y * 0.7f, c0.z * 0.3f + c1.z * 0.7f,
                  0);
    // NaN makes every ordered comparison false, so a check that only asks whether a value is too
    // small would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In order: nothing at all, a scale flattened along y, two equal rows, dependent columns
    // blurred by rounding, and a NaN entry.
    const Matrix4x4 cases[] = {
        Matrix4x4::zero(),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 0, 1}),
        FromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}, {0, 0, 0, 1}}),
        Matrix4x4(c0, c1, blend, {0, 0, 0, 1}),
        FromRows({{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
    };
    for (const Matrix4x4& m : cases) {
        EXPECT_EQ(m.inverse(), Matrix4x4::zero()) << testing::PrintToString(m);
    }
}

}  // namespace
}  // namespace engine
