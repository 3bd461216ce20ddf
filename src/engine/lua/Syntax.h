#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lua {

// Where Lua source fails to compile: its line and Lua's own words.
struct SyntaxError {
    int line = 0;
    std::string message;
};

// Compiles `source` as Lua text without running it (no state of the game's is involved):
// nothing when it is sound, else the first error.
std::optional<SyntaxError> CheckSyntax(std::string_view source);

}  // namespace lua
