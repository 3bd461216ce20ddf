#include "engine/lua/Ref.h"

#include "engine/lua/Convert.h"
#include "engine/lua/HostCall.h"
#include "engine/lua/StackGuard.h"
#include "engine/lua/StateCore.h"

#include <lauxlib.h>
#include <lua.h>

#include <cassert>
#include <utility>

namespace lua {

Ref::Ref(lua_State* L, int index) : Ref(L, index, true) {}

Ref Ref::Callback(lua_State* L, int index) {
    return Ref(L, index, false);
}

Ref::Ref(lua_State* L, int index, bool counted) {
    if (lua_isnoneornil(L, index))
        return;
    lua_pushvalue(L, index);
    Take(detail::LinkOf(L), luaL_ref(L, LUA_REGISTRYINDEX), counted);
}

void Ref::Take(detail::Link* link, int ref, bool counted) {
    m_link = link;
    m_ref = ref;
    m_counted = counted;
    detail::Retain(link);
    if (counted)
        ++link->handles;
}

Ref::Ref(const Ref& other) {
    if (!other.valid())
        return;
    lua_State* L = other.m_link->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.m_ref);
    Take(other.m_link, luaL_ref(L, LUA_REGISTRYINDEX), other.m_counted);
}

Ref::Ref(Ref&& other) noexcept
    : m_link(std::exchange(other.m_link, nullptr)),
      m_ref(std::exchange(other.m_ref, 0)),
      m_counted(other.m_counted) {}

Ref& Ref::operator=(const Ref& other) {
    if (this != &other) {
        Ref copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Ref& Ref::operator=(Ref&& other) noexcept {
    if (this != &other) {
        Reset();
        m_link = std::exchange(other.m_link, nullptr);
        m_ref = std::exchange(other.m_ref, 0);
        m_counted = other.m_counted;
    }
    return *this;
}

Ref::~Ref() {
    Reset();
}

void Ref::Reset() {
    if (!m_link)
        return;
    if (m_link->L && m_ref > 0)
        luaL_unref(m_link->L, LUA_REGISTRYINDEX, m_ref);
    if (m_counted)
        --m_link->handles;
    detail::Release(m_link);
    m_link = nullptr;
    m_ref = 0;
}

Type Ref::type() const {
    if (!valid())
        return Type::Nil;
    lua_State* L = m_link->L;
    auto type = static_cast<Type>(lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref));
    lua_pop(L, 1);
    return type;
}

void Ref::Push(lua_State* L) const {
    if (!valid()) {
        lua_pushnil(L);
        return;
    }
    assert(detail::LinkOf(L) == m_link && "a Ref pushed on another state");
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
}

bool Ref::RawEquals(lua_State* L, int index) const {
    index = lua_absindex(L, index);
    Push(L);
    bool equal = lua_rawequal(L, -1, index) != 0;
    lua_pop(L, 1);
    return equal;
}

bool Ref::RawEquals(const Ref& other) const {
    if (!valid() || !other.valid())
        return valid() == other.valid();
    if (m_link != other.m_link)
        return false;
    lua_State* L = m_link->L;
    Push(L);
    bool equal = other.RawEquals(L, -1);
    lua_pop(L, 1);
    return equal;
}

void Convert<Ref>::PushChecked(lua_State* L, const Ref& value) {
    if (value.valid() && value.link() != detail::LinkOf(L)) {
        throw ConversionError("a value of another Lua state");
    }
    value.Push(L);
}

namespace detail {

namespace {

int GetFieldProtected(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int SetFieldProtected(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

bool Indexable(const Ref& table) {
    Type type = table.type();
    return type == Type::Table || type == Type::Userdata;
}

}  // namespace

lua_State* PushField(const Ref& table, std::string_view key) {
    lua_State* L = table.state();
    if (!L)
        return nullptr;
    if (!Indexable(table)) {
        lua_pushnil(L);
        return L;
    }
    int handler = lua_gettop(L) + 1;
    lua_pushcfunction(L, TracebackHandler);
    lua_pushcfunction(L, GetFieldProtected);
    table.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    if (lua_pcall(L, 2, 1, handler) != LUA_OK) {
        LogLuaError("reading field '" + std::string(key) + "'", lua_tostring(L, -1));
        lua_settop(L, handler - 1);
        lua_pushnil(L);
        return L;
    }
    lua_remove(L, handler);
    return L;
}

bool SetFieldFromTop(const Ref& table, std::string_view key) {
    lua_State* L = table.state();
    if (!L)
        return false;
    int value = lua_gettop(L);
    if (!Indexable(table)) {
        lua_settop(L, value - 1);
        return false;
    }
    lua_pushcfunction(L, TracebackHandler);
    lua_pushcfunction(L, SetFieldProtected);
    table.Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_pushvalue(L, value);
    bool ok = lua_pcall(L, 3, 0, value + 1) == LUA_OK;
    if (!ok)
        LogLuaError("setting field '" + std::string(key) + "'", lua_tostring(L, -1));
    lua_settop(L, value - 1);
    return ok;
}

}  // namespace detail
}  // namespace lua
