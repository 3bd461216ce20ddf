/*
 * Carries calls and errors between Lua and C++. A failed bound call leaves its text in the state's
 * pendingError, and RaisePendingError turns it into a Lua error once the C++ frames that failed
 * are gone. Host and raw functions become Lua closures that keep the callable in a userdata
 * upvalue, while FunctionRef goes the other way and takes functions out of Lua.
 */
#include "engine/core/Log.h"
#include "engine/lua/Callable.h"
#include "engine/lua/Function.h"
#include "engine/lua/State.h"
#include "engine/lua/StateCore.h"
#include "engine/lua/StateObserver.h"

#include <lauxlib.h>
#include <lua.h>

#include <fmt/format.h>

#include <new>

namespace lua::detail {

// Plain C-style code, so an error inside it (out of memory) may unwind freely.
int TracebackHandler(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (!message) {
        // Reached for values that are neither strings nor numbers. A __tostring result counts only
        // if it is a string; otherwise the message names the type of the error value.
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // A message handler runs before the stack unwinds, so the observer can still look at the
    // frames that failed.
    if (StateObserver* observer = CurrentStateObserver())
        observer->UncaughtError(L, message);
    luaL_traceback(L, L, message, 1);
    return 1;
}

void SplitTraceback(const std::string& full, std::string* message, std::string* traceback) {
    // The last marker is the one that counts, so a traceback already quoted inside the message
    // stays part of it. "boom\nstack traceback:\n..." splits into "boom" and a text that begins at
    // "stack traceback:".
    size_t at = full.rfind("\nstack traceback:\n");
    if (at == std::string::npos) {
        *message = full;
        traceback->clear();
    } else {
        *message = full.substr(0, at);
        *traceback = full.substr(at + 1);
    }
}

// One error entry: the message, with the traceback as the entry's stack trace.
void LogLuaError(std::string_view context, const std::string& full) {
    std::string message, traceback;
    SplitTraceback(full, &message, &traceback);
    engine::Log::Write(engine::LogType::Error, fmt::format("Lua error in {}: {}", context, message),
                       traceback);
}

// --- errors of bound calls

void SetConversionError(lua_State* L, const std::string& function, int position,
                        const char* detail) {
    std::string& pending = CoreOf(L).pendingError;
    switch (position) {
        case kSelf:
            pending = fmt::format("bad self to '{}' ({})", function, detail);
            break;
        case kAssignedValue:
            pending = fmt::format("bad value for '{}' ({})", function, detail);
            break;
        case kNotConverting:
            pending = fmt::format("{}: {}", function, detail);
            break;
        // Arguments count from 1, so position 2 of Move reads "bad argument #2 to 'Move' (...)".
        default:
            pending = fmt::format("bad argument #{} to '{}' ({})", position, function, detail);
    }
}

// Guarded passes verbatim for lua Error, whose text is kept as it is; other exceptions get the
// function's name in front.
void SetCallError(lua_State* L, const std::string& function, const char* message, bool verbatim) {
    std::string& pending = CoreOf(L).pendingError;
    pending = verbatim ? std::string(message) : fmt::format("{}: {}", function, message);
}

int RaisePendingError(lua_State* L) {
    std::string& pending = CoreOf(L).pendingError;
    // Puts the caller's chunk and line in front of the message, or an empty string when Lua has no
    // position for it.
    luaL_where(L, 1);
    lua_pushlstring(L, pending.data(), pending.size());
    pending.clear();  // the text lives on in Lua; the buffer stays with the state
    lua_concat(L, 2);
    return lua_error(L);
}

[[noreturn]] void ThrowExpected(lua_State* L, int index, std::string_view expected) {
    throw ConversionError(fmt::format("{} expected, got {}", expected, stack::TypeName(L, index)));
}

[[noreturn]] void ThrowOutOfRange(int64_t value, std::string_view type) {
    throw ConversionError(fmt::format("integer {} out of range for {}", value, type));
}

// The size is in bytes: 4 and signed gives int32, 1 and unsigned gives uint8.
std::string IntegerTypeName(size_t size, bool isSigned) {
    return fmt::format("{}int{}", isSigned ? "" : "u", size * 8);
}

// lua_checkstack reports failure by its result and raises nothing, so the failure can travel as a
// C++ exception and run destructors on its way.
void ReserveOrThrow(lua_State* L, int extra) {
    if (!lua_checkstack(L, extra))
        throw ConversionError("Lua stack overflow (nesting too deep)");
}

// The Ref is empty when the global is missing or is not a function; a table with __call does not
// count as one.
Ref FunctionRef(State& state, std::string_view global) {
    lua_State* L = state.get();
    if (!PushGlobal(state.core(), global))
        return {};
    Ref function = lua_type(L, -1) == LUA_TFUNCTION ? Ref(L, -1) : Ref();
    lua_pop(L, 1);
    return function;
}

Ref FunctionRef(const Ref& table, std::string_view field) {
    lua_State* L = PushField(table, field);
    if (!L)
        return {};
    Ref function = lua_type(L, -1) == LUA_TFUNCTION ? Ref(L, -1) : Ref();
    lua_pop(L, 1);
    return function;
}

// --- host functions given to scripts

namespace {

const char* const kHostFunctionMeta = "vesk.HostFunction";

using HostFunctionPtr = std::shared_ptr<const HostFunction>;

int CallHostFunction(lua_State* L) {
    const auto& function = *static_cast<HostFunctionPtr*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results;
    {
        // The inner scope ends the entry before RaisePendingError, because lua_error does not
        // return and could jump over its destructor.
        HostEntry entry(L);
        results = function->Call(L);
    }
    if (results < 0)
        return RaisePendingError(L);
    return results;
}

int CollectHostFunction(lua_State* L) {
    auto* function = static_cast<HostFunctionPtr*>(lua_touserdata(L, 1));
    StateCore& core = CoreOf(L);
    HostEntry entry(L);  // the function is destroyed right here if it cannot wait for the tick
    try {
        // Ownership moves to the released list, so the function outlives this collection. No
        // exception may leave through Lua's collector, hence the catch-all.
        core.released.push_back({{}, std::const_pointer_cast<HostFunction>(std::move(*function))});
    } catch (...) {
    }
    // Lua frees only the userdata's bytes; the shared pointer built in them by placement new has
    // to be destroyed by hand.
    function->~HostFunctionPtr();
    return 0;
}

}  // namespace

void PushHostFunction(lua_State* L, std::unique_ptr<HostFunction> function) {
    // Three slots are the peak: the userdata, its metatable and the collector function. One value,
    // the closure, remains at the end.
    ReserveOrThrow(L, 3);
    HostFunctionPtr shared(std::move(function));
    new (lua_newuserdatauv(L, sizeof(HostFunctionPtr), 0)) HostFunctionPtr(std::move(shared));
    // True only the first time in a state, though the metatable is pushed either way. __gc must be
    // in it before lua_setmetatable, or Lua does not mark the userdata for finalization.
    if (luaL_newmetatable(L, kHostFunctionMeta)) {
        lua_pushcfunction(L, CollectHostFunction);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, CallHostFunction, 1);
}

namespace {

// C-style like the function it runs: a Lua error inside skips the decrement, which leaves the
// count high (safe) until HostCall finds the host at its top level and sets it right.
int CallRawFunction(lua_State* L) {
    CFunction raw = *static_cast<CFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    Link* link = CoreOf(L).link;
    ++link->entries;
    int results = raw(L);
    --link->entries;
    return results;
}

}  // namespace

// The userdata holds just the bytes of a function pointer, so it needs no metatable or __gc; it
// lives as long as the closure that has it as upvalue.
void PushRawFunction(lua_State* L, CFunction function) {
    *static_cast<CFunction*>(lua_newuserdatauv(L, sizeof(CFunction), 0)) = function;
    lua_pushcclosure(L, CallRawFunction, 1);
}

}  // namespace lua::detail
