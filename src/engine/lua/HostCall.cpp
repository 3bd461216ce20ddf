// What a call from the host into Lua does when it does not go well: out of the way of the
// inline path in HostCall.h.
#include "engine/lua/HostCall.h"

#include "engine/core/Log.h"
#include "engine/lua/StateCore.h"

#include <lua.h>

#include <fmt/format.h>

#include <cstdlib>

namespace lua::detail {

namespace {

const char* CallName(const std::string& what) {
    return what.empty() ? "callback" : what.c_str();
}

}  // namespace

void HostCall::LogRefusal(const std::string& what, const char* stage, const std::exception& error) {
    engine::Log::Error("Lua call '{}' failed: {}: {}", CallName(what), stage, error.what());
}

void HostCall::Unavailable(const Link* link, const std::string& what) {
    const char* name = what.empty() ? "?" : what.c_str();
    if (!link) {
        engine::Log::Error("Lua function '{}' is not defined", name);
    } else if (link->L) {
        engine::Log::Error(
            "Lua error in '{}': calls nested deeper than {} (a runaway recursion between scripts "
            "and the host?)",
            name, kMaxCallDepth);
    }
    // else its state is gone: callbacks are dropped with it, silently
}

void HostCall::StackOverflow(const std::string& what) {
    engine::Log::Error("Lua call '{}' failed: stack overflow", CallName(what));
}

void HostCall::LogError(lua_State* L, const std::string& what) {
    const char* message = lua_tostring(L, -1);
    LogLuaError(fmt::format("'{}'", CallName(what)), message ? message : "?");
}

bool HostCall::InsideLua(lua_State* L, Link* link) {
    if (stack::Running(L))
        return true;
    // Nothing runs at the top level: the count is left over from a raw C function that a Lua
    // error ended before it could count itself out.
    link->entries = 0;
    return false;
}

#ifndef NDEBUG
// Where the count says the host is at its top level, it must be, with the resident handler the
// state pushed first at index 1. A C function that runs host code without a HostEntry, or a
// binding bug that took the handler off, would give errors a wrong traceback, far from the
// cause.
void HostCall::CheckResidentHandler(lua_State* L) {
    if (stack::Running(L)) {
        engine::Log::Error("Lua state: host code that Lua called runs without a HostEntry");
        std::abort();
    }
    if (lua_gettop(L) < 1 || lua_tocfunction(L, 1) != TracebackHandler) {
        engine::Log::Error("Lua state: the resident traceback handler is missing at index 1");
        std::abort();
    }
}
#endif

}  // namespace lua::detail
