#pragma once

#include "engine/lua/Convert.h"
#include "engine/lua/Registry.h"

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace lua {

// Parameter names for the annotation files: .Method("SetActive", &GameObject::SetActive,
// {"value"}).
using Names = std::initializer_list<const char*>;

namespace detail {

// --- errors of a running bound call. They are stored in the state and raised by the
// dispatcher after the C++ frame that failed has returned, so no destructor is jumped over.

// Where a conversion failed: the argument's number as the script wrote it (after self for
// methods, past the class table for constructors), or one of these.
constexpr int kSelf = 0;
constexpr int kAssignedValue = -1;
constexpr int kNotConverting = -2;
void SetConversionError(lua_State* L, const std::string& function, int position,
                        const char* detail);
void SetCallError(lua_State* L, const std::string& function, const char* message, bool verbatim);
int RaisePendingError(lua_State* L);

// The instance a method or property is used on (index 1), as a pointer for `cls`; a destroyed
// engine object raises "... has been destroyed".
void* ToSelf(lua_State* L, const ClassInfo* cls, const std::string& member, bool call);

template <typename T>
void PushValue(lua_State* L, T&& value) {
    Convert<std::remove_cvref_t<T>>::Push(L, std::forward<T>(value));
}

template <typename T>
struct IsTuple : std::false_type {};
template <typename... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// Pushes what a bound function returned: nothing for void, each element of a tuple, else one
// value.
template <typename R>
int PushResult(lua_State* L, R&& result) {
    using Bare = std::remove_cvref_t<R>;
    if constexpr (IsTuple<Bare>::value) {
        ReserveOrThrow(L, static_cast<int>(std::tuple_size_v<Bare>));
        std::apply([L](auto&&... items) { (PushValue(L, items), ...); }, result);
        return static_cast<int>(std::tuple_size_v<Bare>);
    } else {
        PushValue(L, std::forward<R>(result));
        return 1;
    }
}

template <typename T>
std::string NameOf(const StateCore& core);

template <typename... T>
std::string TupleNames(const StateCore& core, std::tuple<T...>*) {
    std::string names;
    ((names += (names.empty() ? "" : ", ") + NameOf<T>(core)), ...);
    return names;
}

template <typename T>
std::string NameOf(const StateCore& core) {
    using Bare = std::remove_cvref_t<T>;
    if constexpr (IsTuple<Bare>::value) {
        return TupleNames(core, static_cast<Bare*>(nullptr));
    } else {
        return Convert<Bare>::Name(core);
    }
}

// --- callable traits: result and parameters of function pointers, member functions and
// functors (lambdas).

template <typename F, typename = void>
struct CallableTraits;

template <typename R, typename... A>
struct CallableTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool kMember = false;
};
template <typename R, typename... A>
struct CallableTraits<R (*)(A...) noexcept> : CallableTraits<R (*)(A...)> {};

template <typename R, typename C, typename... A>
struct MemberTraits {
    using Result = R;
    using Args = std::tuple<A...>;
    using Class = C;
    static constexpr bool kMember = true;
};
template <typename R, typename C, typename... A>
struct CallableTraits<R (C::*)(A...)> : MemberTraits<R, C, A...> {};
template <typename R, typename C, typename... A>
struct CallableTraits<R (C::*)(A...) const> : MemberTraits<R, C, A...> {};
template <typename R, typename C, typename... A>
struct CallableTraits<R (C::*)(A...) noexcept> : MemberTraits<R, C, A...> {};
template <typename R, typename C, typename... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : MemberTraits<R, C, A...> {};

template <typename Call>
struct FunctorTraits;
template <typename R, typename C, typename... A>
struct FunctorTraits<R (C::*)(A...) const> : CallableTraits<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct FunctorTraits<R (C::*)(A...)> : CallableTraits<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct FunctorTraits<R (C::*)(A...) const noexcept> : CallableTraits<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct FunctorTraits<R (C::*)(A...) noexcept> : CallableTraits<R (*)(A...)> {};

template <typename F>
struct CallableTraits<F, std::void_t<decltype(&F::operator())>>
    : FunctorTraits<decltype(&F::operator())> {};

template <typename Tuple>
struct TupleTail;
template <typename Head, typename... Tail>
struct TupleTail<std::tuple<Head, Tail...>> {
    using type = std::tuple<Tail...>;
};
template <>
struct TupleTail<std::tuple<>> {
    using type = std::tuple<>;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// --- one parameter: how it is read, stored for the call and passed on. References to host
// classes are stored as pointers into the proxy (no copy); everything else by value.
template <typename P>
struct Param {
    using Bare = std::remove_cvref_t<P>;
    static constexpr bool kByPointer = std::is_reference_v<P> && kIsHostClass<Bare>;
    using Storage = std::conditional_t<kByPointer, Bare*, Bare>;
    static constexpr bool kOptional = IsOptional<Bare>::value;

    // Notes the argument's number first, so a failure names it.
    static Storage Read(lua_State* L, int index, int position, int& current) {
        current = position;
        return Read(L, index);
    }
    static Storage Read(lua_State* L, int index) {
        if constexpr (kByPointer) {
            return Convert<Bare*>::GetNonNull(L, index);
        } else {
            return Convert<Bare>::Get(L, index);
        }
    }
    static decltype(auto) Pass(Storage& stored) {
        if constexpr (kByPointer) {
            return static_cast<P>(*stored);
        } else if constexpr (std::is_lvalue_reference_v<P>) {
            return static_cast<P>(stored);
        } else {
            return std::move(stored);
        }
    }
    static int Check(lua_State* L, int index) { return Convert<Bare>::Check(L, index); }
    static std::string Name(const StateCore& core) { return Convert<Bare>::Name(core); }
};

template <typename Tuple>
struct ParamList;
template <typename... P>
struct ParamList<std::tuple<P...>> {
    static constexpr int kCount = sizeof...(P);
    // Trailing std::optional parameters may be left out.
    static constexpr int kRequired = [] {
        constexpr std::array<bool, sizeof...(P) + 1> optional{Param<P>::kOptional..., false};
        int required = 0;
        for (int i = 0; i < static_cast<int>(sizeof...(P)); ++i) {
            if (!optional[i])
                required = i + 1;
        }
        return required;
    }();
    using Storage = std::tuple<typename Param<P>::Storage...>;

    template <size_t... I>
    static Storage Read([[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                        [[maybe_unused]] int& current, std::index_sequence<I...>) {
        // Braced initialisation reads the arguments in order, so `current` names the one
        // that failed.
        return Storage{
            Param<P>::Read(L, first + static_cast<int>(I), static_cast<int>(I) + 1, current)...};
    }
    static Storage Read(lua_State* L, int first, int& current) {
        return Read(L, first, current, std::index_sequence_for<P...>{});
    }

    template <typename Fn, size_t... I>
    static decltype(auto) Apply(Fn&& fn, Storage& stored, std::index_sequence<I...>) {
        return fn(Param<P>::Pass(std::get<I>(stored))...);
    }
    template <typename Fn>
    static decltype(auto) Apply(Fn&& fn, Storage& stored) {
        return Apply(std::forward<Fn>(fn), stored, std::index_sequence_for<P...>{});
    }

    template <size_t... I>
    static int Check([[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                     [[maybe_unused]] int count, std::index_sequence<I...>) {
        int level = 2;
        ((level = static_cast<int>(I) < count
                      ? std::min(level, Param<P>::Check(L, first + static_cast<int>(I)))
                      : level),
         ...);
        return level;
    }
    static int Check(lua_State* L, int first, int count) {
        return Check(L, first, count, std::index_sequence_for<P...>{});
    }

    static void Describe(Signature& signature, Names names) {
        (signature.params.push_back(&Param<P>::Name), ...);
        (signature.optional.push_back(Param<P>::kOptional), ...);
        auto name = names.begin();
        for (int i = 0; i < kCount; ++i) {
            signature.names.push_back(name != names.end() ? std::string(*name++)
                                                          : "arg" + std::to_string(i + 1));
        }
    }
};

// Runs `body(current)` and turns every exception into the pending error of the call.
template <typename Body>
int Guarded(lua_State* L, const std::string& function, Body&& body) {
    int current = kNotConverting;
    try {
        return body(current);
    } catch (const ConversionError& e) {
        SetConversionError(L, function, current, e.what());
    } catch (const Error& e) {
        SetCallError(L, function, e.what(), true);
    } catch (const std::exception& e) {
        SetCallError(L, function, e.what(), false);
    } catch (...) {
        SetCallError(L, function, "unknown C++ exception", false);
    }
    return -1;
}

// A bound callable. T is the class for methods (its instance comes first); F a function
// pointer, member function pointer or functor.
template <typename T, typename F, CallKind K>
struct OverloadOf final : Overload {
    using Traits = CallableTraits<F>;
    static constexpr bool kSelfParam = K == CallKind::Method && !Traits::kMember;
    using Params = std::conditional_t<kSelfParam, typename TupleTail<typename Traits::Args>::type,
                                      typename Traits::Args>;
    using List = ParamList<Params>;
    using R = typename Traits::Result;

    explicit OverloadOf(F f, Names names) : fn(std::move(f)) {
        kind = K;
        invoke = &Invoke;
        check = &CheckArgs;
        minArgs = List::kRequired;
        maxArgs = List::kCount;
        List::Describe(signature, names);
        if constexpr (!std::is_void_v<R>)
            signature.result = &NameOf<R>;
    }

    static int CheckArgs(lua_State* L, const Overload& overload, int count) {
        return List::Check(L, overload.first(), count);
    }

    static int Invoke(lua_State* L, const Overload& overload) {
        const auto& self = static_cast<const OverloadOf&>(overload);
        const int first = overload.first();
        return Guarded(L, *overload.displayName, [&](int& current) -> int {
            if constexpr (K == CallKind::Method) {
                current = kSelf;
                T* object = FromVoid<T>(ToSelf(L, overload.self, *overload.displayName, true));
                auto args = List::Read(L, first, current);
                current = kNotConverting;
                return self.Call(L, object, args);
            } else {
                auto args = List::Read(L, first, current);
                current = kNotConverting;
                return self.Call(L, nullptr, args);
            }
        });
    }

    template <typename Storage>
    int Call(lua_State* L, T* object, Storage& args) const {
        auto call = [&](auto&&... a) -> decltype(auto) {
            if constexpr (Traits::kMember) {
                return (object->*fn)(std::forward<decltype(a)>(a)...);
            } else if constexpr (kSelfParam) {
                using SelfParam = std::tuple_element_t<0, typename Traits::Args>;
                if constexpr (std::is_pointer_v<SelfParam>) {
                    return fn(object, std::forward<decltype(a)>(a)...);
                } else {
                    return fn(*object, std::forward<decltype(a)>(a)...);
                }
            } else {
                return fn(std::forward<decltype(a)>(a)...);
            }
        };
        if constexpr (std::is_void_v<R>) {
            List::Apply(call, args);
            return 0;
        } else {
            return PushResult(L, List::Apply(call, args));
        }
    }

    F fn;
};

}  // namespace detail
}  // namespace lua
