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

#ifndef NDEBUG
// The top level's index 1 is the resident handler the state pushed first; a binding bug that
// took it off would give every later error a wrong traceback, far from its cause.
void HostCall::CheckResidentHandler(lua_State* L) {
    if (lua_gettop(L) < 1 || lua_tocfunction(L, 1) != TracebackHandler) {
        engine::Log::Error("Lua state: the resident traceback handler is missing at index 1");
        std::abort();
    }
}
#endif

}  // namespace lua::detail
