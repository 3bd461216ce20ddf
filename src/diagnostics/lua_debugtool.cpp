/*
 * Makes the value inspector callable from Lua: registers the two record classes, whose fields
 * scripts can read but not set, and then LuaDebugTool with its three static functions.
 */
#include "diagnostics/lua_debugtool.h"

#include "diagnostics/LuaDebugTool.h"
#include "engine/lua/Lua.h"

// `state` is captured by reference for Search, so a script passes only the text and searches the
// state this was called with.
void RegisterDebugToolApi(lua::State& state) {
    state.Class<LuaValueInfo>("LuaValueInfo", lua::Ownership::Copied)
        .Doc("One value as LuaDebugTool describes it.")
        .ReadOnlyField("name", &LuaValueInfo::name)
        .ReadOnlyField("valueType", &LuaValueInfo::valueType)
        .ReadOnlyField("valueStr", &LuaValueInfo::valueStr)
        .ReadOnlyField("isValue", &LuaValueInfo::isValue);
    // luaValueInfo is of the class registered just above, so a script reads on through it, as in
    // `match.luaValueInfo.valueStr`.
    state.Class<SearchValueInfo>("SearchValueInfo", lua::Ownership::Copied)
        .Doc("One match of LuaDebugTool.Search.")
        .ReadOnlyField("value", &SearchValueInfo::value)
        .ReadOnlyField("key", &SearchValueInfo::key)
        .ReadOnlyField("luaValueInfo", &SearchValueInfo::luaValueInfo);
    // The state outlives its registrations, so Search may hold it.
    state.Class<LuaDebugTool>("LuaDebugTool", lua::Ownership::HostOwned)
        .Doc("The scripts' value inspector; every answer is bounded.")
        .Static("GetValueInfo", &LuaDebugTool::GetValueInfo, {"value", "name"})
        .Static("GetFields", &LuaDebugTool::GetFields, {"value"})
        .Static("Search",
                [&state](const std::string& text) { return LuaDebugTool::Search(state, text); },
                {"text"});
}
