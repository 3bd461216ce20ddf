// The Lua-bound components as the scripts see them.
#include "components/lua_components.h"

#include "components/DisposableBehaviour.h"
#include "components/GButton.h"
#include "components/GToggleGroup.h"
#include "components/LuaComponent.h"
#include "components/LuaEventTrigger.h"
#include "components/LuaUpdateComponent.h"
#include "components/ReferenceContainer.h"
#include "engine/lua/Lua.h"

namespace {

// The eight handlers come with the engine's EventTrigger, which it derives from.
void RegisterLuaEventTrigger(lua::State& state) {
    state.Class<LuaEventTrigger>("LuaEventTrigger")
        .Base<engine::EventTrigger>()
        .Property("SwallowEvents", &LuaEventTrigger::SwallowEvents,
                  &LuaEventTrigger::SetSwallowEvents)
        .Field("longPressExecuteInterval", &LuaEventTrigger::longPressExecuteInterval)
        .Field("longPressMinTime", &LuaEventTrigger::longPressMinTime)
        .Field("Scroll", &LuaEventTrigger::Scroll)
        .Field("OnLuaBeginDrag", &LuaEventTrigger::OnLuaBeginDrag)
        .Field("OnLuaDrag", &LuaEventTrigger::OnLuaDrag)
        .Field("OnLuaEndDrag", &LuaEventTrigger::OnLuaEndDrag)
        .Field("OnLuaPointerClick", &LuaEventTrigger::OnLuaPointerClick)
        .Field("OnLuaPointerDown", &LuaEventTrigger::OnLuaPointerDown)
        .Field("OnLuaPointerExit", &LuaEventTrigger::OnLuaPointerExit)
        .Field("OnLuaPointerUp", &LuaEventTrigger::OnLuaPointerUp)
        .Field("OnLuaBeginLongPress", &LuaEventTrigger::OnLuaBeginLongPress)
        .Field("OnLuaScroll", &LuaEventTrigger::OnLuaScroll)
        .Method("BreakLongPress", &LuaEventTrigger::BreakLongPress)
        .Method("ClearLuaEvent", &LuaEventTrigger::ClearLuaEvent)
        // The destroy step: it drops the callbacks.
        .Method("OnDestroy", &LuaEventTrigger::ClearLuaEvent);
}

void RegisterWidgets(lua::State& state) {
    state.Class<GButton>("GButton")
        .Base<engine::Button>()
        .Property("luaClickMethodName", &GButton::luaClickMethodName)
        .Field("OnLongPressBegin", &GButton::OnLongPressBegin)
        .Field("OnLongPressEnd", &GButton::OnLongPressEnd)
        .Method("SetVibrate", &GButton::SetVibrate, {"vibrate"})
        .Method("SetSelected", &GButton::SetSelected, {"bSelected"})
        .Method("PlayVibrateOnce", &GButton::PlayVibrateOnce)
        .Method("SetDisabled", &GButton::SetDisabled, {"bDisabled"})
        .Method("OnPointerDown", &GButton::OnPointerDown, {"eventData"})
        .Method("OnPointerUp", &GButton::OnPointerUp, {"eventData"});

    state.Class<GToggleGroup>("GToggleGroup")
        .Base<engine::ToggleGroup>()
        .Field("OnToggleChanged", &GToggleGroup::OnToggleChanged)
        .Method("Refresh", &GToggleGroup::Refresh)
        .Method("SetIndex", &GToggleGroup::SetIndex, {"index", "ignoreOnValueChanged"});
}

}  // namespace

void RegisterComponentsApi(lua::State& state) {
    state.Class<ObjectReference>("ObjectReference", lua::Ownership::Copied)
        .Constructor<>()
        .Field("name", &ObjectReference::name)
        .Field("value", &ObjectReference::value)
        .Method("Equals", &ObjectReference::Equals, {"obj"})
        .Method("IsNone", &ObjectReference::IsNone);

    state.Class<DisposableBehaviour>("DisposableBehaviour")
        .Base<engine::Behaviour>()
        .Method("LuaDispose", &DisposableBehaviour::LuaDispose);

    state.Class<LuaComponent>("LuaComponent")
        .Base<DisposableBehaviour>()
        .Property("type", &LuaComponent::type)
        .Method("GetLuaTable", &LuaComponent::GetLuaTable)
        .Method("Call", &LuaComponent::Call, {"funName"})
        .Method("AddObjectReference", &LuaComponent::AddObjectReference, {"objRef"})
        .Method("ClearNone", &LuaComponent::ClearNone)
        .Method("PrintAll", &LuaComponent::PrintAll)
        .Method("GenLuaCode", &LuaComponent::GenLuaCode);

    state.Class<LuaUpdateComponent>("LuaUpdateComponent").Base<LuaComponent>();

    state.Class<ReferenceContainer>("ReferenceContainer")
        .Base<engine::Behaviour>()
        .Field("IsNeedSetValueToLua", &ReferenceContainer::IsNeedSetValueToLua)
        .Property("ObjReference", &ReferenceContainer::ObjReference)
        .Method("Init", &ReferenceContainer::Init)
        .Method("SetObjRef2Dic", &ReferenceContainer::SetObjRef2Dic)
        .Method("GetObjRefByName", &ReferenceContainer::GetObjRefByName, {"strName"})
        .Method("ClearReference", &ReferenceContainer::ClearReference)
        .Method("AddObjectReference", &ReferenceContainer::AddObjectReference, {"objRef"})
        .Method("ClearNone", &ReferenceContainer::ClearNone)
        .Method("PrintAll", &ReferenceContainer::PrintAll);

    RegisterLuaEventTrigger(state);
    RegisterWidgets(state);
}
