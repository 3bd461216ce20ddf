#pragma once

#include "engine/lua/Callable.h"
#include "engine/lua/Property.h"
#include "engine/lua/Registry.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace lua {

namespace detail {

struct ClassHooks {
    bool engine = false;
    Ownership ownership = Ownership::Shared;
    bool global = true;
    bool (*isInstance)(const engine::Object*) = nullptr;
    size_t valueSize = 0;
    size_t valueAlign = 0;
    void (*destroyValue)(void*) = nullptr;
};

// Registration, out of line (Class.cpp). They throw std::logic_error on misuse (a class
// registered twice, a base that is not registered, a clash of member kinds).
ClassInfo& DefineClass(StateCore& core, std::string_view name, TypeKey key,
                       const std::type_info& type, const ClassHooks& hooks);
ClassInfo& FindClassInfo(StateCore& core, TypeKey key, const std::type_info& type);
void SetBase(StateCore& core, ClassInfo& cls, TypeKey base, const std::type_info& baseType,
             void* (*toBase)(void*));
void AddOverload(StateCore& core, ClassInfo& cls, MemberInfo::Kind kind, std::string_view name,
                 std::unique_ptr<Overload> overload);
void AddRawFunction(StateCore& core, ClassInfo& cls, MemberInfo::Kind kind, std::string_view name,
                    CFunction function);
void AddAccessor(StateCore& core, ClassInfo& cls, bool isStatic, std::string_view name,
                 std::unique_ptr<Accessor> accessor);
// The constant's value is on top of the main thread's stack; this pops it.
void AddConstantFromTop(StateCore& core, ClassInfo& cls, std::string_view name, TypeNameFn type);
lua_State* MainThread(StateCore& core);

template <typename F>
inline constexpr bool kIsRawFunction = std::is_convertible_v<F, CFunction>;

}  // namespace detail

// The registration of one host class, read as a table of its members:
//
//   state.Class<GameObject>("GameObject")
//       .Base<Object>()
//       .Factory(&GameObject::Create, {"name"})
//       .Property("activeSelf", &GameObject::activeSelf)
//       .Method("SetActive", &GameObject::SetActive, {"value"})
//       .Static("Find", &Object::Find, {"name"});
//
// Methods are member functions, or functions and functors whose first parameter is the
// instance (so wrap functions and extension methods read the same). Several methods of one name
// are overloads, chosen by argument count and then by argument types. A property without a
// setter is read-only.
template <typename T>
class ClassBuilder {
    using Kind = detail::MemberInfo::Kind;

public:
    ClassBuilder(detail::StateCore& core, detail::ClassInfo& info) : m_core(core), m_info(info) {}

    // Method lookup follows the base, and an instance is accepted where the base is expected.
    // The base must be registered first.
    template <typename B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base of this class");
        static_assert(detail::kIsEngineObject<B> == detail::kIsEngineObject<T>,
                      "an engine class and a plain class cannot share a hierarchy");
        detail::SetBase(m_core, m_info, detail::KeyOf<B>(), typeid(B),
                        [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

    // Calling the class table constructs: `UdpManager()`. Shared classes get a new
    // std::shared_ptr, copied classes a new value.
    template <typename... Args>
    ClassBuilder& Constructor(Names names = {}) {
        static_assert(!detail::kIsEngineObject<T>, "engine objects are made by a Factory");
        if (m_info.ownership == Ownership::HostOwned)
            throw std::logic_error(m_info.name + ": scripts cannot make a host-owned object");
        if (m_info.ownership == Ownership::Copied) {
            if constexpr (std::is_copy_constructible_v<T>) {
                return Factory([](Args... args) { return T(std::forward<Args>(args)...); }, names);
            } else {
                throw std::logic_error(m_info.name + ": a copied class must be copyable");
            }
        }
        return Factory(
            [](Args... args) { return std::make_shared<T>(std::forward<Args>(args)...); }, names);
    }
    template <typename F>
    ClassBuilder& Factory(F factory, Names names = {}) {
        return Add<detail::CallKind::Constructor>(Kind::Constructor, "", std::move(factory), names);
    }

    template <typename F>
    ClassBuilder& Method(std::string_view name, F method, Names names = {}) {
        if constexpr (detail::kIsRawFunction<F>) {
            detail::AddRawFunction(m_core, m_info, Kind::Method, name, method);
            return *this;
        } else {
            return Add<detail::CallKind::Method>(Kind::Method, name, std::move(method), names);
        }
    }

    // A function on the class table: `Base32.Encode(7)`.
    template <typename F>
    ClassBuilder& Static(std::string_view name, F function, Names names = {}) {
        if constexpr (detail::kIsRawFunction<F>) {
            detail::AddRawFunction(m_core, m_info, Kind::Static, name, function);
            return *this;
        } else {
            return Add<detail::CallKind::Static>(Kind::Static, name, std::move(function), names);
        }
    }

    // A metamethod ("__eq", "__add", "__tostring", ...); its arguments are the operands.
    template <typename F>
    ClassBuilder& Meta(std::string_view name, F function) {
        if constexpr (detail::kIsRawFunction<F>) {
            detail::AddRawFunction(m_core, m_info, Kind::Meta, name, function);
            return *this;
        } else {
            return Add<detail::CallKind::Static>(Kind::Meta, name, std::move(function), {});
        }
    }

    template <typename G>
    ClassBuilder& Property(std::string_view name, G getter) {
        using Value = typename detail::GetterValue<G>::type;
        return AddProperty(name, std::make_unique<detail::PropertyOf<T, G, std::nullptr_t, Value>>(
                                     std::move(getter), nullptr));
    }
    template <typename G, typename S>
    ClassBuilder& Property(std::string_view name, G getter, S setter) {
        using Value = typename detail::GetterValue<G>::type;
        return AddProperty(name, std::make_unique<detail::PropertyOf<T, G, S, Value>>(
                                     std::move(getter), std::move(setter)));
    }

    // A data member, writable unless it is const.
    template <typename M, typename C>
    ClassBuilder& Field(std::string_view name, M C::*member) {
        if constexpr (std::is_const_v<M>) {
            return Property(name, member);
        } else {
            return Property(name, member, member);
        }
    }
    template <typename M, typename C>
    ClassBuilder& ReadOnlyField(std::string_view name, M C::*member) {
        return Property(name, member);
    }

    template <typename G>
    ClassBuilder& StaticProperty(std::string_view name, G getter) {
        using Value = std::remove_cvref_t<typename detail::CallableTraits<G>::Result>;
        return AddStatic(name, std::make_unique<detail::StaticPropertyOf<G, std::nullptr_t, Value>>(
                                   std::move(getter), nullptr));
    }
    template <typename G, typename S>
    ClassBuilder& StaticProperty(std::string_view name, G getter, S setter) {
        using Value = std::remove_cvref_t<typename detail::CallableTraits<G>::Result>;
        return AddStatic(name, std::make_unique<detail::StaticPropertyOf<G, S, Value>>(
                                   std::move(getter), std::move(setter)));
    }
    // A static variable, writable unless it is const.
    template <typename V>
    ClassBuilder& StaticField(std::string_view name, V* variable) {
        using Value = std::remove_cv_t<V>;
        if constexpr (std::is_const_v<V>) {
            return AddStatic(name,
                             std::make_unique<detail::StaticPropertyOf<V*, std::nullptr_t, Value>>(
                                 variable, nullptr));
        } else {
            return AddStatic(name, std::make_unique<detail::StaticPropertyOf<V*, V*, Value>>(
                                       variable, variable));
        }
    }

    // A value stored once in the class table: `LuaManager.CLIENT_VERSION`.
    template <typename V>
    ClassBuilder& Constant(std::string_view name, const V& value) {
        using Stored = std::decay_t<const V&>;  // a string literal is a const char*
        lua_State* L = detail::MainThread(m_core);
        Convert<Stored>::Push(L, value);
        detail::AddConstantFromTop(m_core, m_info, name, &detail::NameOf<Stored>);
        return *this;
    }

    // What the class is, written above it in the annotation files (one line or several).
    ClassBuilder& Doc(std::string_view text) {
        m_info.doc = std::string(text);
        return *this;
    }

    // A host event as a read-only field: `relay.LuaOnPurchased:Add(fn)`.
    template <typename E, typename C>
    ClassBuilder& Event(std::string_view name, E C::*member) {
        return Property(name, [member](T& object) -> E& { return object.*member; });
    }

private:
    template <detail::CallKind K, typename F>
    ClassBuilder& Add(Kind kind, std::string_view name, F function, Names names) {
        auto overload = std::make_unique<detail::OverloadOf<T, F, K>>(std::move(function), names);
        overload->self = &m_info;
        detail::AddOverload(m_core, m_info, kind, name, std::move(overload));
        return *this;
    }
    ClassBuilder& AddProperty(std::string_view name, std::unique_ptr<detail::Accessor> accessor) {
        accessor->self = &m_info;
        detail::AddAccessor(m_core, m_info, false, name, std::move(accessor));
        return *this;
    }
    ClassBuilder& AddStatic(std::string_view name, std::unique_ptr<detail::Accessor> accessor) {
        accessor->self = &m_info;
        detail::AddAccessor(m_core, m_info, true, name, std::move(accessor));
        return *this;
    }

    detail::StateCore& m_core;
    detail::ClassInfo& m_info;
};

namespace detail {

template <typename T>
ClassHooks HooksOf(Ownership ownership, bool global) {
    ClassHooks hooks;
    hooks.global = global;
    if constexpr (kIsEngineObject<T>) {
        hooks.engine = true;
        hooks.isInstance = [](const engine::Object* object) {
            return dynamic_cast<const T*>(object) != nullptr;
        };
    } else {
        hooks.ownership = ownership;
        if (ownership == Ownership::Copied) {
            hooks.valueSize = sizeof(T);
            hooks.valueAlign = alignof(T);
            hooks.destroyValue = [](void* value) { static_cast<T*>(value)->~T(); };
        }
    }
    return hooks;
}

}  // namespace detail

// The integer values of an enumeration as a table of name → value: `Quandrel.Channels.QIHOO`.
class EnumBuilder {
public:
    EnumBuilder(detail::StateCore& core, size_t index) : m_core(core), m_index(index) {}

    template <typename E>
    EnumBuilder& Value(std::string_view name, E value) {
        static_assert(std::is_enum_v<E> || std::is_integral_v<E>);
        AddValue(name, static_cast<int64_t>(value));
        return *this;
    }

private:
    void AddValue(std::string_view name, int64_t value);

    detail::StateCore& m_core;
    size_t m_index;
};

}  // namespace lua
