#include "engine/lua/Stack.h"

#include "engine/core/Log.h"
#include "engine/lua/StackGuard.h"
#include "engine/lua/StateCore.h"

#include <lauxlib.h>
#include <lua.h>

#include <cassert>

namespace lua {

namespace stack {

int Top(lua_State* L) {
    return lua_gettop(L);
}
void SetTop(lua_State* L, int top) {
    lua_settop(L, top);
}
void Pop(lua_State* L, int count) {
    lua_pop(L, count);
}
int AbsIndex(lua_State* L, int index) {
    return lua_absindex(L, index);
}
bool Reserve(lua_State* L, int extra) {
    return lua_checkstack(L, extra) != 0;
}
static_assert(kMinStack == LUA_MINSTACK);
bool Running(lua_State* L) {
    lua_Debug frame;
    return lua_getstack(L, 0, &frame) != 0;  // level 0 is the running function, if any
}
bool ProtectedCall(lua_State* L, int arguments, int results, int handler) {
    return lua_pcall(L, arguments, results, handler) == LUA_OK;
}

Type TypeOf(lua_State* L, int index) {
    return static_cast<Type>(lua_type(L, index));
}

const char* TypeName(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index)) {
        // Host classes name themselves through __name, as luaL_typename would not say.
        lua_pushliteral(L, "__name");
        const char* name = lua_rawget(L, -2) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
        lua_pop(L, 2);  // the name stays alive in the metatable
        if (name)
            return name;
    }
    return luaL_typename(L, index);
}

void PushNil(lua_State* L) {
    lua_pushnil(L);
}
void PushBoolean(lua_State* L, bool value) {
    lua_pushboolean(L, value);
}
void PushInteger(lua_State* L, int64_t value) {
    lua_pushinteger(L, value);
}
void PushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
}
void PushString(lua_State* L, const char* data, size_t size) {
    lua_pushlstring(L, data, size);
}
void PushValue(lua_State* L, int index) {
    lua_pushvalue(L, index);
}
void PushFunction(lua_State* L, CFunction function) {
    lua_pushcfunction(L, function);
}
void PushClosure(lua_State* L, CFunction function, void* upvalue) {
    lua_pushlightuserdata(L, upvalue);
    lua_pushcclosure(L, function, 1);
}

void PushRegistry(lua_State* L, int reference) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
}

bool ToBoolean(lua_State* L, int index) {
    return lua_toboolean(L, index) != 0;
}
bool IsInteger(lua_State* L, int index) {
    return lua_isinteger(L, index) != 0;
}

bool ToInteger(lua_State* L, int index, int64_t* out) {
    if (lua_type(L, index) != LUA_TNUMBER)
        return false;
    int ok = 0;
    *out = lua_tointegerx(L, index, &ok);
    return ok != 0;
}

bool ToNumber(lua_State* L, int index, double* out) {
    if (lua_type(L, index) != LUA_TNUMBER)
        return false;
    *out = lua_tonumber(L, index);
    return true;
}

const char* ToString(lua_State* L, int index, size_t* size) {
    return lua_tolstring(L, index, size);
}
void* ToUserdata(lua_State* L, int index) {
    return lua_touserdata(L, index);
}
void* Upvalue(lua_State* L) {
    return lua_touserdata(L, lua_upvalueindex(1));
}

void NewTable(lua_State* L, int arraySize, int recordSize) {
    lua_createtable(L, arraySize, recordSize);
}
Type RawGetIndex(lua_State* L, int index, int64_t key) {
    return static_cast<Type>(lua_rawgeti(L, index, key));
}
void RawSetIndex(lua_State* L, int index, int64_t key) {
    lua_rawseti(L, index, key);
}
Type RawGet(lua_State* L, int index) {
    return static_cast<Type>(lua_rawget(L, index));
}
void RawSet(lua_State* L, int index) {
    lua_rawset(L, index);
}
size_t RawLength(lua_State* L, int index) {
    return lua_rawlen(L, index);
}
bool Next(lua_State* L, int index) {
    return lua_next(L, index) != 0;
}
bool RawEqual(lua_State* L, int a, int b) {
    return lua_rawequal(L, a, b) != 0;
}

}  // namespace stack

#ifndef NDEBUG
void StackGuard::Unbalanced(int top) const {
    engine::Log::Error("Lua stack unbalanced in {}: expected {} values, found {}", m_where,
                       m_expected, top);
    assert(false && "Lua stack unbalanced");
}
#endif

namespace detail {

StateCore& CoreOf(lua_State* L) {
    return **static_cast<StateCore**>(lua_getextraspace(L));
}

Link* LinkOf(lua_State* L) {
    return CoreOf(L).link;
}

}  // namespace detail
}  // namespace lua
