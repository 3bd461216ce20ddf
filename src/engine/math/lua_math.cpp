// The math values' Lua face. Scripts get copies: a vector or rotation taken from an object and
// changed does not change the object.
#include "engine/math/lua_math.h"

#include "engine/lua/Lua.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace engine {

namespace {

Vector3 NewVector3(float x, float y, std::optional<float> z) {
    return {x, y, z.value_or(0.0f)};
}

std::string Vector3Text(const Vector3& v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

std::string QuaternionText(const Quaternion& q) {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
}

}  // namespace

void RegisterMathApi(lua::State& state) {
    state.Class<Vector3>("Vector3", lua::Ownership::Copied)
        .Constructor<>()
        .Factory(&NewVector3, {"x", "y", "z"})
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::magnitude)
        .Property("sqrMagnitude", &Vector3::sqrMagnitude)
        .Property("normalized", &Vector3::normalized)
        .StaticProperty("zero", &Vector3::zero)
        .StaticProperty("one", &Vector3::one)
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("down", &Vector3::down)
        .StaticProperty("left", &Vector3::left)
        .StaticProperty("right", &Vector3::right)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("back", &Vector3::back)
        .Static("Dot", &Vector3::Dot, {"a", "b"})
        .Static("Cross", &Vector3::Cross, {"a", "b"})
        .Static("Distance", &Vector3::Distance, {"a", "b"})
        .Static("Lerp", &Vector3::Lerp, {"a", "b", "t"})
        .Meta("__add", [](const Vector3& a, const Vector3& b) { return a + b; })
        .Meta("__sub", [](const Vector3& a, const Vector3& b) { return a - b; })
        .Meta("__mul", [](const Vector3& v, float s) { return v * s; })
        .Meta("__mul", [](float s, const Vector3& v) { return s * v; })
        .Meta("__div", [](const Vector3& v, float s) { return v / s; })
        .Meta("__unm", [](const Vector3& v) { return -v; })
        .Meta("__eq", [](const Vector3& a, const Vector3& b) { return a == b; })
        .Meta("__tostring", &Vector3Text);

    state.Class<Quaternion>("Quaternion", lua::Ownership::Copied)
        .Constructor<>()
        .Constructor<float, float, float, float>({"x", "y", "z", "w"})
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::eulerAngles)
        .Property("normalized", &Quaternion::normalized)
        .StaticProperty("identity", &Quaternion::identity)
        .Static("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); },
                {"x", "y", "z"})
        .Static("Euler", [](const Vector3& degrees) { return Quaternion::Euler(degrees); },
                {"degrees"})
        .Static("AngleAxis", &Quaternion::AngleAxis, {"degrees", "axis"})
        .Static("Angle", &Quaternion::Angle, {"a", "b"})
        .Static("Inverse", &Quaternion::Inverse, {"rotation"})
        .Meta("__mul", [](const Quaternion& a, const Quaternion& b) { return a * b; })
        .Meta("__mul", [](const Quaternion& q, const Vector3& v) { return q * v; })
        .Meta("__eq", [](const Quaternion& a, const Quaternion& b) { return a == b; })
        .Meta("__tostring", &QuaternionText);
}

}  // namespace engine
