#pragma once

#include "engine/lua/Ref.h"

#include <string>
#include <vector>

namespace lua {
class State;
}

// One value as the scripts' inspector describes it.
struct LuaValueInfo {
    std::string name;
    std::string valueType;  // the Lua type, or a host object's class name
    std::string valueStr;
    bool isValue = true;  // false: a table or host object whose fields GetFields lists
};

// One match of LuaDebugTool.Search.
struct SearchValueInfo {
    std::string value;  // the text that matched: the key, or the value as text
    std::string key;    // where it lives: "_G.player.name", "registry[3].hp", "f^count"
    LuaValueInfo luaValueInfo;
};

// The scripts' value inspector: describes any value, lists a table's or a host object's
// fields, and searches the reachable state for a text. Every answer is bounded (fields per
// table, matches, entries looked at, depth), so a cyclic or huge state answers quickly. The
// debug adapter expands its variables with the same inspector.
class LuaDebugTool {
public:
    static LuaValueInfo GetValueInfo(const lua::Ref& value, const std::string& name);
    static std::vector<LuaValueInfo> GetFields(const lua::Ref& value);
    static std::vector<SearchValueInfo> Search(lua::State& state, const std::string& text);
};
