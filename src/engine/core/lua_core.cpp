// The engine core's Lua face: small wrap functions where the C++ signature is not what scripts
// call, the member functions themselves everywhere else.
#include "engine/core/lua_core.h"

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/lua/Lua.h"

#include <optional>
#include <string>

namespace engine {

namespace {

GameObject* NewGameObject(std::optional<std::string> name, Transform* parent) {
    return GameObject::Create(name.value_or("New Game Object"), parent);
}

void SetParent(Transform& transform, Transform* parent) {
    transform.SetParent(parent);
}

}  // namespace

void RegisterCoreApi(lua::State& state) {
    state.Class<Object>("Object")
        .Property("name", &Object::name, &Object::SetName)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Static("Destroy", &Object::Destroy, {"object"})
        .Static("DestroyImmediate", &Object::DestroyImmediate, {"object"})
        .Static("Find", &Object::Find, {"name"});

    state.Class<GameObject>("GameObject")
        .Base<Object>()
        .Factory(&NewGameObject, {"name", "parent"})
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("layer", &GameObject::layer, &GameObject::SetLayer)
        .Method("SetActive", &GameObject::SetActive, {"value"})
        .Static("DontDestroyOnLoad", &GameObject::DontDestroyOnLoad, {"target"});

    state.Class<Component>("Component")
        .Base<Object>()
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform);

    state.Class<Behaviour>("Behaviour")
        .Base<Component>()
        .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);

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

    state.Class<Application>("Application")
        .StaticProperty("targetFrameRate", &Application::targetFrameRate,
                        &Application::SetTargetFrameRate)
        .StaticProperty("persistentDataPath", &Application::persistentDataPath)
        .StaticProperty("isFocused", &Application::isFocused)
        .Static("OpenURL", &Application::OpenURL, {"url"})
        .Static("Quit", &Application::Quit);

    state.Class<Screen>("Screen")
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .Static("SetResolution", &Screen::SetResolution, {"width", "height"});

    state.Class<Time>("Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime)
        .StaticProperty("frameCount", &Time::frameCount);
}

}  // namespace engine
