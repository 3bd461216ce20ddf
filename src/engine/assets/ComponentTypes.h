#pragma once

#include "engine/assets/Serialization.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// One field of a component type as templates and scenes name it.
struct ComponentField {
    std::string name;
    FieldKind kind;
    std::string typeName;
    std::function<void(Component&, const rapidjson::Value&, ReadContext&)> read;
};

struct ComponentType {
    std::string name;
    // Attaches a new component of this type (or, for a type an object has only one of, like
    // Transform, returns the one it has).
    std::function<Component*(GameObject&)> add;
    // For a transform type: makes the transform an object of this type is created with (an
    // object has exactly one, so naming the type chooses it rather than adding one).
    std::function<std::unique_ptr<Transform>()> makeTransform;
    std::vector<ComponentField> fields;

    const ComponentField* FindField(std::string_view fieldName) const;
};

template <typename T>
class ComponentTypeBuilder;

// The component types that templates and scenes can name, with their fields. The engine's
// own types (Transform, SkeletalAnimation) are always there; every folder registers its own
// once at start-up:
//   ComponentTypes::Register<GButton>("GButton")
//       .Field("luaClickMethodName", &GButton::luaClickMethodName)
//       .Property("interactable", &GButton::SetInteractable);
// A name registered again replaces the earlier type. Main thread only.
// Fields are set while the object is dormant, before Awake. While the content build checks a
// template, asset references read as null, so a setter must accept null. A type with Ref
// fields that point into its own template overrides RemapReferences, as every component does.
class ComponentTypes {
public:
    template <typename T>
    static ComponentTypeBuilder<T> Register(std::string name);

    static const ComponentType* Find(std::string_view name);
    static std::vector<const ComponentType*> All();

private:
    template <typename T>
    friend class ComponentTypeBuilder;
    static ComponentType& Add(std::string name, std::function<Component*(GameObject&)> add,
                              std::function<std::unique_ptr<Transform>()> makeTransform);
};

template <typename T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : m_type(type) {}

    // A data member, read straight into the component.
    template <typename V>
    ComponentTypeBuilder& Field(std::string name, V T::*member) {
        m_type.fields.push_back(
            {std::move(name), FieldCodec<V>::kind, FieldCodec<V>::TypeName(),
             [member](Component& component, const rapidjson::Value& value, ReadContext& context) {
                 FieldCodec<V>::Read(value, context, static_cast<T&>(component).*member);
             }});
        return *this;
    }

    // A value handed to a setter, for fields that keep invariants (a normalised rotation).
    template <typename V>
    ComponentTypeBuilder& Property(std::string name, void (T::*setter)(V)) {
        using Value = std::remove_cvref_t<V>;
        return Setter<Value>(std::move(name), [setter](T& component, const Value& value) {
            (component.*setter)(value);
        });
    }

    template <typename Value>
    ComponentTypeBuilder& Setter(std::string name, std::function<void(T&, const Value&)> set) {
        m_type.fields.push_back(
            {std::move(name), FieldCodec<Value>::kind, FieldCodec<Value>::TypeName(),
             [set = std::move(set)](Component& component, const rapidjson::Value& value,
                                    ReadContext& context) {
                 Value parsed{};
                 FieldCodec<Value>::Read(value, context, parsed);
                 set(static_cast<T&>(component), parsed);
             }});
        return *this;
    }

private:
    ComponentType& m_type;
};

template <typename T>
ComponentTypeBuilder<T> ComponentTypes::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    if constexpr (std::is_base_of_v<Transform, T>) {
        // The object was made with its transform; a plain one is not this type.
        auto add = [](GameObject& object) -> Component* {
            return dynamic_cast<T*>(object.transform());
        };
        auto make = []() -> std::unique_ptr<Transform> { return std::make_unique<T>(); };
        return ComponentTypeBuilder<T>(Add(std::move(name), add, make));
    } else {
        auto add = [](GameObject& object) -> Component* { return object.AddComponent<T>(); };
        return ComponentTypeBuilder<T>(Add(std::move(name), add, nullptr));
    }
}

}  // namespace engine
