#pragma once

#include "engine/lua/Ref.h"

// Copies a host enumeration into a script's table.
class EnumHelper {
public:
    // Sets lua[name] = value for every member of the enumeration, in its order, leaving other
    // keys alone. `enumType` is the enumeration's script table or its registered name; anything
    // else is refused with an error (a silent copy of nothing would hide the script's mistake).
    // Nothing happens when `lua` is not a table.
    static void Enum2LuaTable(const lua::Ref& lua, const lua::Ref& enumType);
};
