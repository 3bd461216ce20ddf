// The math values' Lua face. Scripts get copies: a vector or rotation taken from an object and
// changed does not change the object.
#include "engine/math/lua_math.h"

#include "engine/lua/Lua.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

namespace {

Vector3 NewVector3(float x, float y, std::optional<float> z) {
    return {x, y, z.value_or(0.0f)};
}

std::string VectorText(const Vector2& v) {
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}

std::string VectorText(const Vector3& v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

Color NewColor(float r, float g, float b, std::optional<float> a) {
    return {r, g, b, a.value_or(1.0f)};
}

std::string QuaternionText(const Quaternion& q) {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
}

// What the two vector types share: x and y, lengths, the common statics and the arithmetic.
template <typename V>
lua::ClassBuilder<V> VectorClass(lua::State& state, std::string_view name) {
    return state.Class<V>(name, lua::Ownership::Copied)
        .template Constructor<>()
        .Field("x", &V::x)
        .Field("y", &V::y)
        .Property("magnitude", &V::magnitude)
        .Property("sqrMagnitude", &V::sqrMagnitude)
        .Property("normalized", &V::normalized)
        .StaticProperty("zero", &V::zero)
        .StaticProperty("one", &V::one)
        .StaticProperty("up", &V::up)
        .StaticProperty("right", &V::right)
        .Static("Dot", &V::Dot, {"a", "b"})
        .Static("Distance", &V::Distance, {"a", "b"})
        .Static("Lerp", &V::Lerp, {"a", "b", "t"})
        .Meta("__add", [](const V& a, const V& b) { return a + b; })
        .Meta("__sub", [](const V& a, const V& b) { return a - b; })
        .Meta("__mul", [](const V& v, float s) { return v * s; })
        .Meta("__mul", [](float s, const V& v) { return s * v; })
        .Meta("__div", [](const V& v, float s) { return v / s; })
        .Meta("__unm", [](const V& v) { return -v; })
        .Meta("__eq", [](const V& a, const V& b) { return a == b; })
        .Meta("__tostring", [](const V& v) { return VectorText(v); });
}

}  // namespace

void RegisterMathApi(lua::State& state) {
    VectorClass<Vector2>(state, "Vector2").Constructor<float, float>({"x", "y"});

    VectorClass<Vector3>(state, "Vector3")
        .Factory(&NewVector3, {"x", "y", "z"})
        .Field("z", &Vector3::z)
        .StaticProperty("down", &Vector3::down)
        .StaticProperty("left", &Vector3::left)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("back", &Vector3::back)
        .Static("Cross", &Vector3::Cross, {"a", "b"});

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

    state.Class<Color>("Color", lua::Ownership::Copied)
        .Constructor<>()
        .Factory(&NewColor, {"r", "g", "b", "a"})
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .StaticProperty("white", &Color::white)
        .StaticProperty("black", &Color::black)
        .StaticProperty("red", &Color::red)
        .StaticProperty("green", &Color::green)
        .StaticProperty("blue", &Color::blue)
        .StaticProperty("clear", &Color::clear)
        .Static("Lerp", &Color::Lerp, {"a", "b", "t"})
        .Meta("__eq", [](const Color& a, const Color& b) { return a == b; });

    state.Class<Rect>("Rect", lua::Ownership::Copied)
        .Constructor<>()
        .Constructor<float, float, float, float>({"x", "y", "width", "height"})
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("position", &Rect::position)
        .Property("size", &Rect::size)
        .Property("center", &Rect::center)
        .Method("Contains", &Rect::Contains, {"point"});

    // The direction is kept at unit length: it is set through the constructor only.
    state.Class<Ray>("Ray", lua::Ownership::Copied)
        .Constructor<Vector3, Vector3>({"origin", "direction"})
        .Field("origin", &Ray::origin)
        .Property("direction", [](const Ray& ray) { return ray.direction; })
        .Method("GetPoint", &Ray::GetPoint, {"distance"});
}

}  // namespace engine
