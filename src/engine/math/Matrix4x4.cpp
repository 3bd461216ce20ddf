/*
 * Builds, combines, inverts and applies 4x4 transforms. The builders start from the identity or
 * from a rotation and overwrite only the entries they need, so translation always ends up in m[12]
 * to m[14]. Access by row and column goes through one range-checked index function, while the
 * arithmetic uses fixed or loop-bounded offsets into m directly. Apart from the writable element
 * access, operations leave their operands alone and return a new value.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Row 1, column 2 maps to 2 * 4 + 1 = 9. GetColumn and GetRow pass 0 for the other coordinate, so
// they get the same range check.
int Index(int row, int col) {
    if (row < 0 || row > 3 || col < 0 || col > 3) {
        throw std::out_of_range("Matrix4x4 index out of range");
    }
    return col * 4 + row;
}

}  // namespace

// Equals Translate(t) * Rotate(r) * Scale(s) without the two full products. The translation is
// written into the last column, which the scaling loop does not touch, so it stays unscaled.
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 result = Rotate(r);
    // Scaling first multiplies each rotation column by its axis' scale.
    for (int row = 0; row < 3; ++row) {
        result.m[0 + row] *= s.x;
        result.m[4 + row] *= s.y;
        result.m[8 + row] *= s.z;
    }
    result.m[12] = t.x;
    result.m[13] = t.y;
    result.m[14] = t.z;
    return result;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 result;
    result.m[12] = t.x;
    result.m[13] = t.y;
    result.m[14] = t.z;
    return result;
}

// The 1 - 2 * (...) diagonal holds only when the squared components sum to 1. For a quarter turn
// about z, z = w = 0.7071, so zz = wz = 0.5 and the first column becomes (0, 1, 0): x turns onto
// y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each inner brace is a column. Laying them out as rows would give the transpose, which turns
    // the opposite way.
    return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0},
            {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0},
            {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0},
            {0, 0, 0, 1}};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 result;
    result.m[0] = s.x;
    result.m[5] = s.y;
    result.m[10] = s.z;
    return result;
}

float& Matrix4x4::operator()(int row, int col) {
    return m[Index(row, col)];
}
float Matrix4x4::operator()(int row, int col) const {
    return m[Index(row, col)];
}

Vector4 Matrix4x4::GetColumn(int col) const {
    int i = Index(0, col);
    return {m[i], m[i + 1], m[i + 2], m[i + 3]};
}

// Neighbours in a row are 4 apart: row 1 reads m[1], m[5], m[9] and m[13].
Vector4 Matrix4x4::GetRow(int row) const {
    int i = Index(row, 0);
    return {m[i], m[i + 4], m[i + 8], m[i + 12]};
}

Matrix4x4 Matrix4x4::inverse() const {
    // Adjugate over determinant, worked in double: the 2x2 minors of the top and bottom row
    // pairs are shared between the cofactors.
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m[i];
    auto e = [&a](int row, int col) { return a[col * 4 + row]; };

    // s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3, both over the column pairs 01,
    // 02, 03, 12, 13, 23 in that order.
    double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    // Each s is paired with the c of the two other columns, so their indices add up to 5. For a
    // diagonal of 2, 3, 4, 1 only s0 = 6 and c5 = 4 remain, and det is 24.
    double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;

    // |det| never exceeds the product of the column lengths (Hadamard). Measuring det against
    // that bound makes the singularity test independent of scale: a matrix scaled by 1e-6 is
    // fine, one whose columns are parallel up to float rounding is not.
    double bound = 1.0;
    for (int col = 0; col < 4; ++col) {
        double sq = 0.0;
        for (int row = 0; row < 4; ++row)
            sq += e(row, col) * e(row, col);
        bound *= std::sqrt(sq);
    }
    // The strict comparison also sends a matrix with a zero column here, where det and bound are
    // both 0. Past this point det cannot be 0, so the division below is defined.
    if (!(std::fabs(det) > 1e-6 * bound))
        return zero();  // also catches NaN input

    double inv = 1.0 / det;
    double r[16];
    auto out = [&r](int row, int col) -> double& { return r[col * 4 + row]; };
    // Cofactors, already transposed: the first two columns of the result use the c minors, the
    // last two the s minors. In the diagonal example this entry is 3 * 4 / 24 = 0.5, the inverse
    // of 2.
    out(0, 0) = (e(1, 1) * c5 - e(1, 2) * c4 + e(1, 3) * c3) * inv;
    out(0, 1) = (-e(0, 1) * c5 + e(0, 2) * c4 - e(0, 3) * c3) * inv;
    out(0, 2) = (e(3, 1) * s5 - e(3, 2) * s4 + e(3, 3) * s3) * inv;
    out(0, 3) = (-e(2, 1) * s5 + e(2, 2) * s4 - e(2, 3) * s3) * inv;
    out(1, 0) = (-e(1, 0) * c5 + e(1, 2) * c2 - e(1, 3) * c1) * inv;
    out(1, 1) = (e(0, 0) * c5 - e(0, 2) * c2 + e(0, 3) * c1) * inv;
    out(1, 2) = (-e(3, 0) * s5 + e(3, 2) * s2 - e(3, 3) * s1) * inv;
    out(1, 3) = (e(2, 0) * s5 - e(2, 2) * s2 + e(2, 3) * s1) * inv;
    out(2, 0) = (e(1, 0) * c4 - e(1, 1) * c2 + e(1, 3) * c0) * inv;
    out(2, 1) = (-e(0, 0) * c4 + e(0, 1) * c2 - e(0, 3) * c0) * inv;
    out(2, 2) = (e(3, 0) * s4 - e(3, 1) * s2 + e(3, 3) * s0) * inv;
    out(2, 3) = (-e(2, 0) * s4 + e(2, 1) * s2 - e(2, 3) * s0) * inv;
    out(3, 0) = (-e(1, 0) * c3 + e(1, 1) * c1 - e(1, 2) * c0) * inv;
    out(3, 1) = (e(0, 0) * c3 - e(0, 1) * c1 + e(0, 2) * c0) * inv;
    out(3, 2) = (-e(3, 0) * s3 + e(3, 1) * s1 - e(3, 2) * s0) * inv;
    out(3, 3) = (e(2, 0) * s3 - e(2, 1) * s1 + e(2, 2) * s0) * inv;

    Matrix4x4 result;
    for (int i = 0; i < 16; ++i)
        result.m[i] = static_cast<float>(r[i]);
    return result;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            result.m[row * 4 + col] = m[col * 4 + row];
    }
    return result;
}

// For a matrix whose bottom row is (0, 0, 0, 1), w is 1 and the result matches MultiplyPoint3x4. A
// finite result needs a non-zero w.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return {x / w, y / w, z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Scale still applies, so a unit direction may come back with another length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Follows float comparison: 0 equals -0, and a matrix holding NaN does not equal itself.
bool Matrix4x4::operator==(const Matrix4x4& other) const {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != other.m[i])
            return false;
    }
    return true;
}

// Sums into a separate result, so m = m * n reads only old values.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result = Matrix4x4::zero();
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            result.m[col * 4 + row] = sum;
        }
    }
    return result;
}

bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > eps)
            return false;
    }
    return true;
}

}  // namespace engine
