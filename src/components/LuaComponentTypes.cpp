#include "components/LuaComponentTypes.h"

#include "components/LuaComponent.h"
#include "components/LuaUpdateComponent.h"
#include "components/ReferenceContainer.h"
#include "engine/assets/ComponentTypes.h"

#include <string>

namespace {

// A LuaUpdateComponent is configured exactly as a LuaComponent; its fields are the base's, seen
// as members of T.
template <typename T, typename V>
V T::*Member(V LuaComponent::*member) {
    return member;
}

template <typename T>
void RegisterLuaComponent(std::string name) {
    engine::ComponentTypes::Register<T>(std::move(name))
        .Field("m_type", Member<T>(&LuaComponent::m_type))
        .Field("m_genType", Member<T>(&LuaComponent::m_genType))
        .Field("m_objectReference", Member<T>(&LuaComponent::m_objectReference))
        .Field("m_strings", Member<T>(&LuaComponent::m_strings))
        .Field("m_assetReferences", Member<T>(&LuaComponent::m_assetReferences));
}

}  // namespace

void LuaComponentTypes::Register() {
    RegisterLuaComponent<LuaComponent>("LuaComponent");
    RegisterLuaComponent<LuaUpdateComponent>("LuaUpdateComponent");
    engine::ComponentTypes::Register<ReferenceContainer>("ReferenceContainer")
        .Field("IsNeedSetValueToLua", &ReferenceContainer::IsNeedSetValueToLua)
        .Field("m_objectReference", &ReferenceContainer::m_objectReference);
}
