#pragma once

#include "engine/lua/Ref.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace engine::debug {

// One value as a person debugging the scripts reads it.
struct ValueInfo {
    std::string name;       // the key it was found under, or the name it was asked with
    std::string valueType;  // the Lua type, or the class name of a host object
    std::string valueStr;   // the value as text, cut at Limits::maxText bytes
    bool isValue = true;    // false: a table or live host object with fields to list
};

struct Field {
    ValueInfo info;
    lua::Ref value;  // held only when asked for, to list the field's own fields later
};

struct Found {
    std::string value;  // the text that matched: the key, or the value as text
    std::string key;    // the path to it: "_G.player.name", "registry[3].hp", "f^count"
    ValueInfo info;
};

// How far the inspector looks. Every walk stops at these, so that a cyclic or huge state
// answers in bounded time.
struct Limits {
    size_t maxFields = 200;     // fields listed of one table or object
    size_t maxResults = 100;    // matches a search gives
    size_t maxVisits = 200000;  // entries a search looks at in all
    int maxDepth = 8;           // tables a search goes down through
    size_t maxText = 256;       // bytes of a value's text
};

// Reads values of a state without running any script code: no metamethod of a table runs,
// host objects are read through their registered properties (whose errors are caught).
class ValueInspector {
public:
    explicit ValueInspector(Limits limits = {}) : m_limits(limits) {}

    const Limits& limits() const { return m_limits; }

    // The value at `index` of L's stack.
    ValueInfo Describe(lua_State* L, int index, std::string name) const;
    ValueInfo Describe(const lua::Ref& value, std::string name) const;

    // The fields of the table or host object at `index`: a table's entries in its own order,
    // a host object's properties by their names (base classes' too). At most maxFields; one
    // more entry named "..." says when there were more. `keepValues` holds each field's value.
    std::vector<Field> Fields(lua_State* L, int index, bool keepValues) const;
    std::vector<Field> Fields(const lua::Ref& value, bool keepValues) const;

    // Everything reachable from the globals, the registry (where the host holds the scripts'
    // component instances) and the upvalues of the functions met on the way, whose key or
    // value contains `text` (ASCII letters compared without case).
    std::vector<Found> Search(lua_State* L, std::string_view text) const;

private:
    Limits m_limits;
};

}  // namespace engine::debug
