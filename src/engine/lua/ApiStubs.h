#pragma once

#include <string>
#include <string_view>

namespace lua {

class State;

// Lua language-server annotations (---@class, ---@field, ---@param) of everything registered in
// the state, from the registrations themselves: one file per class, enumeration and module, and
// one for the binding's global functions. Returns false, after logging, when a file cannot be
// written.
bool WriteApiStubs(const State& state, const std::string& directory);

// The annotation text of one registered class or enumeration ("" when there is none).
std::string ApiStub(const State& state, std::string_view name);

}  // namespace lua
