#pragma once

namespace lua {
class State;
}

// The Lua-bound components for the scripts: DisposableBehaviour, LuaComponent,
// LuaUpdateComponent, ReferenceContainer and their ObjectReference records, LuaEventTrigger,
// GButton, GToggleGroup and GGridLayoutGroup, and the localization: Language, SdfMaterialType,
// LocalizationConfig, LocalizationModel and LocalizationComponent. Registered after the engine
// core's and the UI's classes they derive from (engine::RegisterCoreApi, engine::RegisterUiApi).
void RegisterComponentsApi(lua::State& state);
