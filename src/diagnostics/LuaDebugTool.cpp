/*
 * Turns what the engine's value inspector reports into the plain records handed to the scripts.
 * Each call makes its own ValueInspector, and every description goes through ToRecord on its way
 * out.
 */
#include "diagnostics/LuaDebugTool.h"

#include "engine/debug/ValueInspector.h"
#include "engine/lua/State.h"

namespace {

// Takes `info` by value, so a caller can hand over a temporary or a moved element and its strings
// are moved on.
LuaValueInfo ToRecord(engine::debug::ValueInfo info) {
    return {std::move(info.name), std::move(info.valueType), std::move(info.valueStr),
            info.isValue};
}

}  // namespace

LuaValueInfo LuaDebugTool::GetValueInfo(const lua::Ref& value, const std::string& name) {
    return ToRecord(engine::debug::ValueInspector().Describe(value, name));
}

std::vector<LuaValueInfo> LuaDebugTool::GetFields(const lua::Ref& value) {
    std::vector<LuaValueInfo> records;
    for (auto& field : engine::debug::ValueInspector().Fields(value, false))
        records.push_back(ToRecord(std::move(field.info)));
    return records;
}

std::vector<SearchValueInfo> LuaDebugTool::Search(lua::State& state, const std::string& text) {
    std::vector<SearchValueInfo> records;
    for (auto& found : engine::debug::ValueInspector().Search(state.get(), text)) {
        records.push_back(
            {std::move(found.value), std::move(found.key), ToRecord(std::move(found.info))});
    }
    return records;
}
