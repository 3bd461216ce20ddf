#pragma once

#include "engine/lua/Callable.h"
#include "engine/lua/Convert.h"
#include "engine/lua/HostCall.h"
#include "engine/lua/Ref.h"
#include "engine/lua/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace lua {

class State;

namespace detail {

// A counted Ref on the global or field if it is a function, else an empty one.
Ref FunctionRef(State& state, std::string_view global);
Ref FunctionRef(const Ref& table, std::string_view field);

// Host callables pushed to Lua as functions (a std::function given to a script).
struct HostFunction {
    virtual ~HostFunction() = default;
    virtual int Call(lua_State* L) const = 0;  // results, or -1 with the error pending
};
void PushHostFunction(lua_State* L, std::unique_ptr<HostFunction> function);

}  // namespace detail

// A typed callable handle on a Lua function: a global, a field of a table (an instance
// method), or a function a script passed in. Empty when the global or field is not a
// function. Every call is protected: a Lua error is logged with its traceback and the call
// returns R{} (Call tells success apart).
template <typename R, typename... Args>
class Function<R(Args...)> {
    static_assert(!std::is_reference_v<R> && !std::is_same_v<R, std::string_view> &&
                      !std::is_same_v<R, const char*>,
                  "results of Lua functions are returned by value");

public:
    Function() = default;
    Function(State& state, std::string_view global)
        : m_function(detail::FunctionRef(state, global)), m_name(global) {}
    Function(const Ref& table, std::string_view field)
        : m_function(detail::FunctionRef(table, field)), m_name(field) {}
    // A handle on the function a Ref holds (empty for any other value).
    static Function Wrap(Ref function, std::string name = {}) {
        Function wrapped;
        if (function.type() == Type::Function)
            wrapped.m_function = std::move(function);
        wrapped.m_name = std::move(name);
        return wrapped;
    }

    explicit operator bool() const { return m_function.valid(); }
    const Ref& ref() const { return m_function; }
    const std::string& name() const { return m_name; }
    void Reset() { m_function.Reset(); }

    R operator()(const Args&... args) const {
        if constexpr (std::is_void_v<R>) {
            Call(args...);
        } else {
            return Call(args...).value;
        }
    }

    Result<R> Call(const Args&... args) const {
        constexpr int kArguments = static_cast<int>(sizeof...(Args));
        detail::HostCall call(m_function, m_name);
        if (!call.Begin(kArguments))
            return {};
        try {
            (Convert<std::decay_t<Args>>::Push(call.L(), args), ...);
        } catch (const std::exception& e) {
            call.Refuse("bad argument", e);
            return {};
        }
        if (!call.Run(kArguments, std::is_void_v<R> ? 0 : 1))
            return {};
        if constexpr (std::is_void_v<R>) {
            return {true};
        } else {
            try {
                return {true, Convert<R>::Get(call.L(), -1)};
            } catch (const std::exception& e) {
                call.Refuse("bad result", e);
                return {};
            }
        }
    }

private:
    Ref m_function;
    std::string m_name;
};

template <typename R, typename... Args>
struct Convert<Function<R(Args...)>> {
    static void Push(lua_State* L, const Function<R(Args...)>& function) {
        Convert<Ref>::Push(L, function.ref());
    }
    static Function<R(Args...)> Get(lua_State* L, int index) {
        Type type = stack::TypeOf(L, index);
        if (type == Type::Nil || type == Type::None)
            return {};
        if (type != Type::Function)
            detail::ThrowExpected(L, index, "function");
        return Function<R(Args...)>::Wrap(Ref::Callback(L, index));
    }
    static int Check(lua_State* L, int index) {
        Type type = stack::TypeOf(L, index);
        return type == Type::Function ? 2 : (type == Type::Nil || type == Type::None) ? 1 : 0;
    }
    static std::string Name(const detail::StateCore& core) {
        std::string name = "fun(";
        std::string params[] = {detail::NameOf<Args>(core)..., ""};
        for (size_t i = 0; i < sizeof...(Args); ++i) {
            name += (i ? ", arg" : "arg") + std::to_string(i + 1) + ": " + params[i];
        }
        name += ")";
        if constexpr (!std::is_void_v<R>)
            name += ": " + detail::NameOf<R>(core);
        return name;
    }
};

// A Lua function as a host callback (a Function inside), and a host callback as a Lua function.
template <typename R, typename... Args>
struct Convert<std::function<R(Args...)>> {
    using Callback = std::function<R(Args...)>;

    struct Pushed final : detail::HostFunction {
        explicit Pushed(Callback f) : callback(std::move(f)) {}
        int Call(lua_State* L) const override {
            using List = detail::ParamList<std::tuple<Args...>>;
            static const std::string name = "callback";
            return detail::Guarded(L, name, [&](int& current) -> int {
                auto args = List::Read(L, 1, current);
                current = detail::kNotConverting;
                if constexpr (std::is_void_v<R>) {
                    List::Apply(callback, args);
                    return 0;
                } else {
                    return detail::PushResult(L, List::Apply(callback, args));
                }
            });
        }
        Callback callback;
    };

    static void Push(lua_State* L, const Callback& callback) {
        if (!callback) {
            stack::PushNil(L);
            return;
        }
        detail::PushHostFunction(L, std::make_unique<Pushed>(callback));
    }
    static Callback Get(lua_State* L, int index) {
        Function<R(Args...)> function = Convert<Function<R(Args...)>>::Get(L, index);
        if (!function)
            return {};
        return [function = std::move(function)](Args... args) -> R { return function(args...); };
    }
    static int Check(lua_State* L, int index) {
        return Convert<Function<R(Args...)>>::Check(L, index);
    }
    static std::string Name(const detail::StateCore& core) {
        return Convert<Function<R(Args...)>>::Name(core);
    }
};

}  // namespace lua
