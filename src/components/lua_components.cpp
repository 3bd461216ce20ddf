// The Lua-bound components as the scripts see them.
#include "components/lua_components.h"

#include "components/DisposableBehaviour.h"
#include "components/LuaComponent.h"
#include "components/LuaUpdateComponent.h"
#include "components/ReferenceContainer.h"
#include "engine/lua/Lua.h"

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
}
