#include "engine/lua/Syntax.h"

#include <lauxlib.h>
#include <lua.h>

#include <charconv>
#include <memory>

namespace lua {

std::optional<SyntaxError> CheckSyntax(std::string_view source) {
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    if (!L)
        return SyntaxError{0, "not enough memory to compile"};
    // A name Lua keeps as it is, so the message reads "?:<line>: <reason>" however long the
    // file's path.
    if (luaL_loadbufferx(L.get(), source.data(), source.size(), "=?", "t") == LUA_OK)
        return std::nullopt;
    std::string_view text = lua_tostring(L.get(), -1) ? lua_tostring(L.get(), -1) : "?";
    SyntaxError error{0, std::string(text)};
    if (text.starts_with("?:")) {
        text.remove_prefix(2);
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), error.line);
        if (ec == std::errc() && std::string_view(end, 2) == ": ")
            error.message = std::string(end + 2, text.data() + text.size());
    }
    return error;
}

}  // namespace lua
