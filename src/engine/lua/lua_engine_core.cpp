// The engine core's Lua face: small wrap functions where the C++ signature is not what scripts
// call, the member functions themselves everywhere else.
#include "engine/lua/lua_engine_core.h"

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/lua/Lua.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace lua {

namespace {

using engine::Behaviour;
using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Factory behind GameObject(name, parent) in scripts. The name is optional so that the default can
// be chosen here: only an absent name becomes "New Game Object", while an empty string is kept as
// given.
GameObject* NewGameObject(std::optional<std::string> name, Transform* parent) {
    return GameObject::Create(name.value_or("New Game Object"), parent);
}

// One-argument form of the call, needed because a pointer to a member function cannot carry
// default arguments and a property setter receives just the new value. What happens to the world
// position is left to the C++ default.
void SetParent(Transform& transform, Transform* parent) {
    transform.SetParent(parent);
}

// Lets scripts leave out z for flat work: Vector3(1, 2) gives (1, 2, 0). x and y are plain floats,
// so they have no such fallback.
Vector3 NewVector3(float x, float y, std::optional<float> z) {
    return {x, y, z.value_or(0.0f)};
}

// Rounds to two decimals, so the text is for reading and not for comparing: an x of 0.004 prints
// as 0.00, yet __eq still tells that vector from zero.
std::string Vector3Text(const Vector3& v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

// Five decimals, since the components of a unit quaternion lie within [-1, 1] and small
// differences there are visible turns. w comes last, as in the constructor.
std::string QuaternionText(const Quaternion& q) {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
}

// Registers the two value types. Unlike the classes in RegisterEngineCore they are
// Ownership::Copied, so a script works on its own value; to move a transform it has to assign the
// changed vector back to the property.
void RegisterMath(State& state) {
    // __mul appears twice because Lua hands a metamethod its operands in written order: v * 2
    // arrives as (Vector3, float) and 2 * v as (float, Vector3). __eq is needed because Lua
    // otherwise compares tables and userdata by identity, so two copies with equal components
    // would count as different.
    state.Class<Vector3>("Vector3", Ownership::Copied)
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

    // The four-float constructor takes raw components, while Euler takes degrees:
    // Quaternion.Euler(0, 90, 0) prints as (0.00000, 0.70711, 0.00000, 0.70711). Euler is wrapped
    // in lambdas because the address of an overloaded function is ambiguous to a template; each
    // lambda settles one signature. The two __mul entries differ in their right operand: a
    // quaternion combines two rotations, a vector is rotated.
    state.Class<Quaternion>("Quaternion", Ownership::Copied)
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

}  // namespace

// Each class is registered after the one it names in Base; keep that order when adding one. A type
// may still appear in a signature before its own registration, as Transform does in GameObject's
// transform property.
void RegisterEngineCore(State& state) {
    RegisterMath(state);

    // Root of the hierarchy, with neither a constructor nor a factory. Destroy, DestroyImmediate
    // and Find are statics, so scripts write Object.Destroy(x) and not x:Destroy().
    state.Class<Object>("Object")
        .Property("name", &Object::name, &Object::SetName)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Static("Destroy", &Object::Destroy, {"object"})
        .Static("DestroyImmediate", &Object::DestroyImmediate, {"object"})
        .Static("Find", &Object::Find, {"name"});

    // activeSelf and activeInHierarchy have no setter; scripts change the state through SetActive.
    // The name given to the factory stays editable through the name property of Object.
    state.Class<GameObject>("GameObject")
        .Base<Object>()
        .Factory(&NewGameObject, {"name", "parent"})
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("layer", &GameObject::layer, &GameObject::SetLayer)
        .Method("SetActive", &GameObject::SetActive, {"value"})
        .Static("DontDestroyOnLoad", &GameObject::DontDestroyOnLoad, {"target"});

    // Both properties are getters only, and there is no factory: a script can go from a component
    // to its owner but cannot make or move one here.
    state.Class<Component>("Component")
        .Base<Object>()
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform);

    state.Class<Behaviour>("Behaviour")
        .Base<Component>()
        .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);

    // The parent property and the one-argument SetParent share the same wrapper, so t.parent = p
    // and t:SetParent(p) behave alike; the second overload lets the script decide
    // worldPositionStays. Properties without a setter, such as lossyScale, root and forward, are
    // read-only. Child and sibling indices are bound straight to the C++ functions, with no shift
    // to Lua's counting from 1 in this table.
    state.Class<Transform>("Transform")
        .Base<Component>()
        .Property("parent", &Transform::parent, &SetParent)
        .Property("childCount", &Transform::childCount)
        .Property("root", &Transform::root)
        .Method("GetChild", &Transform::GetChild, {"index"})
        .Method("SetParent", &SetParent, {"parent"})
        .Method("SetParent", &Transform::SetParent, {"parent", "worldPositionStays"})
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex, {"index"})
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("IsChildOf", &Transform::IsChildOf, {"ancestor"})
        .Method("Find", &Transform::Find, {"path"})
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward)
        .Property("up", &Transform::up)
        .Property("right", &Transform::right)
        .Method("Translate", &Transform::Translate, {"translation"})
        .Method("Rotate", &Transform::Rotate, {"eulerDegrees"})
        .Method("TransformPoint", &Transform::TransformPoint, {"point"})
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint, {"point"});

    // Everything here is static, so scripts use the class table itself, as in Application.Quit().
    // targetFrameRate is the one property with a setter.
    state.Class<engine::Application>("Application")
        .StaticProperty("targetFrameRate", &engine::Application::targetFrameRate,
                        &engine::Application::SetTargetFrameRate)
        .StaticProperty("persistentDataPath", &engine::Application::persistentDataPath)
        .StaticProperty("isFocused", &engine::Application::isFocused)
        .Static("OpenURL", &engine::Application::OpenURL, {"url"})
        .Static("Quit", &engine::Application::Quit);

    // The getters are registered, not values read at registration time, so the numbers can follow
    // the running frame. Only timeScale can be assigned.
    state.Class<engine::Time>("Time")
        .StaticProperty("deltaTime", &engine::Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &engine::Time::unscaledDeltaTime)
        .StaticProperty("time", &engine::Time::time)
        .StaticProperty("unscaledTime", &engine::Time::unscaledTime)
        .StaticProperty("timeScale", &engine::Time::timeScale, &engine::Time::SetTimeScale)
        .StaticProperty("fixedDeltaTime", &engine::Time::fixedDeltaTime)
        .StaticProperty("frameCount", &engine::Time::frameCount);
}

}  // namespace lua
