/*
 * Gives gtest a short text form for each math type, which it finds through overload lookup when a
 * comparison fails. The functions are inline so that several test files can include the header
 * without clashing at link time.
 */
#pragma once

// Readable values in assertion failures instead of gtest's byte dumps. PrintTo must live in
// the types' namespace for gtest to find it.

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <ostream>

namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
// The Q sets a quaternion apart from a Vector4, which prints the same four components.
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Q(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// A byte channel would be streamed as a character, 65 as "A", hence the casts to int.
inline void PrintTo(const Color32& c, std::ostream* os) {
    *os << "RGBA32(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    *os << "[";
    // Row 0 gets no separator, so "; " stands only between rows.
    for (int row = 0; row < 4; ++row) {
        *os << (row ? "; " : "") << m(row, 0) << " " << m(row, 1) << " " << m(row, 2) << " "
            << m(row, 3);
    }
    *os << "]";
}

}  // namespace engine
