/*
 * Turns a C++ getter and an optional setter into an Accessor that Lua can read and assign through.
 * Each constructor stores pointers to its own static GetValue and SetValue, which cast the
 * Accessor back to the concrete type and work inside Guarded. An instance property first converts
 * self to a T*, then lets InvokeGetter or InvokeSetter pick the call form at compile time; a
 * static one has no object and uses its callable or variable directly.
 */
#pragma once

#include "engine/lua/Callable.h"

#include <cstddef>
#include <tuple>
#include <type_traits>

namespace lua::detail {

// Getters are data member pointers, member functions of no argument, or functions and functors
// taking the instance. Setters are data member pointers, member functions of one argument, or
// functions and functors taking the instance and the value.

template <typename T, typename G>
decltype(auto) InvokeGetter(const G& getter, T* object) {
    // With decltype(auto) this yields a reference to the member itself, so nothing is copied here.
    if constexpr (std::is_member_object_pointer_v<G>) {
        return (object->*getter);
    } else if constexpr (std::is_member_function_pointer_v<G>) {
        return (object->*getter)();
    } else {
        using First = std::tuple_element_t<0, typename CallableTraits<G>::Args>;
        // The callable's first parameter decides the form: f(T*) gets the pointer, f(const T&) the
        // dereferenced object, which therefore must not be null.
        if constexpr (std::is_pointer_v<First>) {
            return getter(object);
        } else {
            return getter(*object);
        }
    }
}

template <typename G, typename = void>
struct GetterValue {
    using type = std::remove_cvref_t<typename CallableTraits<G>::Result>;
};
// A member function pointer also matches M C::*, with M a function type; the condition sends it
// back to the primary template.
template <typename M, typename C>
struct GetterValue<M C::*, std::enable_if_t<std::is_member_object_pointer_v<M C::*>>> {
    using type = std::remove_cv_t<M>;
};

template <typename S, typename = void>
struct SetterValue;
template <typename M, typename C>
struct SetterValue<M C::*, std::enable_if_t<std::is_member_object_pointer_v<M C::*>>> {
    using type = std::remove_cv_t<M>;
};
// For a member function the value is argument 0, as the object is not in Args; for void(T&, int)
// it is argument 1, after the instance.
template <typename S>
struct SetterValue<S, std::enable_if_t<!std::is_member_object_pointer_v<S>>> {
    using Args = typename CallableTraits<S>::Args;
    using type = std::tuple_element_t<CallableTraits<S>::kMember ? 0 : 1, Args>;
};

template <typename T, typename S, typename V>
void InvokeSetter(const S& setter, T* object, V&& value) {
    if constexpr (std::is_member_object_pointer_v<S>) {
        object->*setter = std::forward<V>(value);
    } else if constexpr (std::is_member_function_pointer_v<S>) {
        (object->*setter)(std::forward<V>(value));
    } else {
        using First = std::tuple_element_t<0, typename CallableTraits<S>::Args>;
        if constexpr (std::is_pointer_v<First>) {
            setter(object, std::forward<V>(value));
        } else {
            setter(*object, std::forward<V>(value));
        }
    }
}

// An instance property of T. S is std::nullptr_t for a read-only one.
template <typename T, typename G, typename S, typename Value>
struct PropertyOf final : Accessor {
    PropertyOf(G g, S s) : getter(std::move(g)), setter(std::move(s)) {
        get = &GetValue;
        // Without a setter, set stays as Accessor initialises it and SetValue is never
        // instantiated.
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
            set = &SetValue;
        type = &NameOf<Value>;
    }

    static int GetValue(lua_State* L, const Accessor& accessor) {
        // The cast holds because only this type's constructor stores this function in get.
        const auto& self = static_cast<const PropertyOf&>(accessor);
        return Guarded(L, accessor.displayName, [&](int& current) -> int {
            // Tracks which value is being converted, so that an exception from the getter itself
            // is not taken for a bad self.
            current = kSelf;
            T* object = FromVoid<T>(ToSelf(L, accessor.self, accessor.displayName, false));
            current = kNotConverting;
            return PushResult(L, InvokeGetter<T>(self.getter, object));
        });
    }

    static int SetValue(lua_State* L, const Accessor& accessor) {
        const auto& self = static_cast<const PropertyOf&>(accessor);
        return Guarded(L, accessor.displayName, [&](int& current) -> int {
            if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                current = kSelf;
                T* object = FromVoid<T>(ToSelf(L, accessor.self, accessor.displayName, false));
                current = kAssignedValue;
                using Setter = Param<typename SetterValue<S>::type>;
                // Slot 3 is the new value, after the object and the key. It is read before the
                // setter runs, so a failed conversion leaves the object untouched.
                auto value = Setter::Read(L, 3);
                current = kNotConverting;
                InvokeSetter<T>(self.setter, object, Setter::Pass(value));
            }
            return 0;
        });
    }

    // Invoked through a const reference, so a functor needs a const call operator.
    G getter;
    S setter;
};

// A static property: getters are functions of no argument or variable pointers; setters are
// functions of one argument or the same variable pointer.
template <typename G, typename S, typename Value>
struct StaticPropertyOf final : Accessor {
    StaticPropertyOf(G g, S s) : getter(std::move(g)), setter(std::move(s)) {
        get = &GetValue;
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
            set = &SetValue;
        type = &NameOf<Value>;
    }

    static int GetValue(lua_State* L, const Accessor& accessor) {
        const auto& self = static_cast<const StaticPropertyOf&>(accessor);
        return Guarded(L, accessor.displayName, [&](int&) -> int {
            // A function pointer is a pointer too, so the pointee is checked: int* is read
            // through, int(*)() is called.
            if constexpr (std::is_pointer_v<G> && !std::is_function_v<std::remove_pointer_t<G>>) {
                return PushResult(L, *self.getter);
            } else {
                return PushResult(L, self.getter());
            }
        });
    }

    static int SetValue(lua_State* L, const Accessor& accessor) {
        const auto& self = static_cast<const StaticPropertyOf&>(accessor);
        return Guarded(L, accessor.displayName, [&](int& current) -> int {
            // std::nullptr_t is not a pointer type to is_pointer_v, so a read-only property skips
            // both branches.
            if constexpr (std::is_pointer_v<S> && !std::is_function_v<std::remove_pointer_t<S>>) {
                current = kAssignedValue;
                // The variable's type without const or volatile chooses the conversion.
                auto value = Param<std::remove_cv_t<std::remove_pointer_t<S>>>::Read(L, 3);
                current = kNotConverting;
                *self.setter = std::move(value);
            } else if constexpr (!std::is_same_v<S, std::nullptr_t>) {
                using Setter = Param<std::tuple_element_t<0, typename CallableTraits<S>::Args>>;
                current = kAssignedValue;
                auto value = Setter::Read(L, 3);
                current = kNotConverting;
                self.setter(Setter::Pass(value));
            }
            return 0;
        });
    }

    // A variable is held by address only, so it must outlive this accessor.
    G getter;
    S setter;
};

}  // namespace lua::detail
