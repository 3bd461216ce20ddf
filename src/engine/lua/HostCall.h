#pragma once

#include "engine/lua/Ref.h"
#include "engine/lua/Stack.h"

#include <exception>
#include <string>

namespace lua::detail {

// Host calls nested deeper than this (script → host → script → ...) fail with an error
// instead of running the C stack out.
constexpr int kMaxCallDepth = 100;

// The message handler of every protected call: the error as text, then the traceback.
int TracebackHandler(lua_State* L);

// One protected call from the host into Lua, in steps, so that Function<R(Args...)> pushes its
// arguments and reads its result straight on the stack:
//
//   HostCall call(function, name);
//   if (call.Begin(2)) { push two arguments; if (call.Run(2, 1)) read the result at -1; }
//
// It keeps the call-depth guard and leaves the stack as Begin found it. Everything a call
// does when it goes well is inline, so that it costs little more than the raw C API; a call
// that is refused or fails is logged, out of line, as one entry naming `what`. The steps are
// forced inline: left to itself the compiler keeps them apart in callers with many calls.
class HostCall {
public:
    // Both are referenced, not copied: they must outlive the call.
    HostCall(const Ref& function, const std::string& what) : m_function(function), m_what(what) {}
    [[gnu::always_inline]] ~HostCall() {
        if (!m_link)
            return;
        if (!m_balanced)
            stack::SetTop(m_L, m_top);
        --m_link->callDepth;
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    // Checks that the call can be made and pushes what it needs below the arguments. False
    // (logged, nothing pushed) when there is nothing to call, the state is gone, the calls nest
    // too deep or the stack cannot grow.
    [[gnu::always_inline]] bool Begin(int argumentCount) {
        Link* link = m_function.link();
        if (!link || !link->L || link->callDepth >= kMaxCallDepth) [[unlikely]] {
            Unavailable(link, m_what);
            return false;
        }
        lua_State* L = link->L;
        const int top = stack::Top(L);
        // Within kMinStack slots of the frame's base, room is guaranteed.
        if (top + argumentCount + 3 > stack::kMinStack && !stack::Reserve(L, argumentCount + 3))
            [[unlikely]] {
            StackOverflow(m_what);
            return false;
        }
        // While no host code that Lua called runs, the host is at its top level, where the
        // state's resident handler waits at index 1. Inside such code (a bound function, one a
        // finaliser or a metamethod calls at call depth 0, one in a coroutine) index 1 belongs
        // to a frame of Lua's, so the call brings its own handler.
        if (link->entries != 0 && InsideLua(L, link)) {
            stack::PushFunction(L, TracebackHandler);
            m_handler = top + 1;
        } else {
            CheckResidentHandler(L);
        }
        stack::PushRegistry(L, m_function.registryIndex());
        ++link->callDepth;
        m_link = link;
        m_L = L;
        m_top = top;
        return true;
    }

    // The main thread, where the arguments go; valid after Begin succeeded.
    lua_State* L() const { return m_L; }

    // Calls with the arguments pushed since Begin, keeping `results` values on top. False (the
    // error logged with its traceback) when the function raised an error.
    [[gnu::always_inline]] bool Run(int argumentCount, int results) {
        if (!stack::ProtectedCall(m_L, argumentCount, results, m_handler)) [[unlikely]] {
            LogError(m_L, m_what);
            return false;
        }
        // Nothing to take off: the function and its arguments are gone, and the handler is
        // the resident one.
        m_balanced = results == 0 && m_handler == 1;
        return true;
    }

    // Logs a call given up because an argument or the result would not convert.
    void Refuse(const char* stage, const std::exception& error) const {
        LogRefusal(m_what, stage, error);
    }

private:
    // Whether host code that Lua called runs below this call; sets a count left over by a Lua
    // error right.
    [[gnu::noinline]] static bool InsideLua(lua_State* L, Link* link);
    // Out of line and given only what they report, so that the call's own state stays in
    // registers on the way that goes well.
    [[gnu::cold, gnu::noinline]] static void Unavailable(const Link* link, const std::string& what);
    [[gnu::cold, gnu::noinline]] static void StackOverflow(const std::string& what);
    [[gnu::cold, gnu::noinline]] static void LogError(lua_State* L, const std::string& what);
    [[gnu::cold, gnu::noinline]] static void LogRefusal(const std::string& what, const char* stage,
                                                        const std::exception& error);
#ifdef NDEBUG
    static void CheckResidentHandler(lua_State*) {}
#else
    static void CheckResidentHandler(lua_State* L);
#endif

    const Ref& m_function;
    const std::string& m_what;
    Link* m_link = nullptr;  // set once Begin succeeded
    lua_State* m_L = nullptr;
    int m_top = 0;
    int m_handler = 1;
    bool m_balanced = false;
};

}  // namespace lua::detail
