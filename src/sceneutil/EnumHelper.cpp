/*
 * Writes the names and numbers of a registered enumeration into a Lua table.
 */
#include "sceneutil/EnumHelper.h"

#include "engine/lua/Convert.h"
#include "engine/lua/Error.h"
#include "engine/lua/State.h"

#include <cstdint>

void EnumHelper::Enum2LuaTable(const lua::Ref& lua, const lua::Ref& enumType) {
    // Tested before the enumeration, so a call without a table returns quietly even when enumType
    // is unknown.
    if (lua.type() != lua::Type::Table)
        return;
    const auto* members = lua::FindEnumMembers(enumType);
    if (!members)
        throw lua::Error("Enum2LuaTable: enumType is not a registered enumeration");
    for (const auto& [name, value] : *members)
        lua.Set<int32_t>(name, static_cast<int32_t>(value));
}
