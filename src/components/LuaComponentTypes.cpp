#include "components/LuaComponentTypes.h"

#include "components/GButton.h"
#include "components/GGridLayoutGroup.h"
#include "components/GToggleGroup.h"
#include "components/LocalizationComponent.h"
#include "components/LocalizationConfig.h"
#include "components/LocalizationModel.h"
#include "components/LuaComponent.h"
#include "components/LuaEventTrigger.h"
#include "components/LuaUpdateComponent.h"
#include "components/ReferenceContainer.h"
#include "engine/assets/ComponentTypes.h"
#include "engine/assets/DataAssetTypes.h"
#include "engine/ui/UiComponentTypes.h"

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

// The widgets, with the base widgets' settings a template gives them too.
void RegisterWidgets() {
    engine::ComponentTypes::Register<LuaEventTrigger>("LuaEventTrigger")
        .Field("longPressExecuteInterval", &LuaEventTrigger::longPressExecuteInterval)
        .Field("longPressMinTime", &LuaEventTrigger::longPressMinTime)
        .Field("Scroll", &LuaEventTrigger::Scroll)
        .Field("_swallowEvents", &LuaEventTrigger::_swallowEvents)
        .Field("_isSupportMultiTouch", &LuaEventTrigger::_isSupportMultiTouch);
    engine::ComponentTypes::Register<GButton>("GButton")
        .Setter<bool>("interactable",
                      [](GButton& button, const bool& on) { button.SetInteractable(on); })
        .Field("m_useDefaultSound", &GButton::m_useDefaultSound)
        .Field("m_soundOpen", &GButton::m_soundOpen)
        .Field("m_soundName", &GButton::m_soundName)
        .Field("m_clickIntervalCD", &GButton::m_clickIntervalCD)
        .Field("m_vibrate", &GButton::m_vibrate)
        .Field("m_checkLongPress", &GButton::m_checkLongPress)
        .Field("m_normalNode", &GButton::m_normalNode)
        .Field("m_disabledNode", &GButton::m_disabledNode)
        .Field("m_selectedNode", &GButton::m_selectedNode)
        .Field("m_luaComponent", &GButton::m_luaComponent)
        .Field("m_luaClickMethodName", &GButton::m_luaClickMethodName);
    engine::ComponentTypes::Register<GToggleGroup>("GToggleGroup")
        .Setter<bool>("allowSwitchOff", [](GToggleGroup& group,
                                           const bool& allow) { group.SetAllowSwitchOff(allow); })
        .Field("m_soundName", &GToggleGroup::m_soundName);
    engine::AddGridLayoutFields(
        engine::ComponentTypes::Register<GGridLayoutGroup>("GGridLayoutGroup"))
        .Field("m_templateObj", &GGridLayoutGroup::m_templateObj)
        .Field("m_alignSeparately", &GGridLayoutGroup::m_alignSeparately);
}

// The language's model on a scene object, the labels that follow it, and its table.
void RegisterLocalization() {
    engine::DataAssetTypes::Register<LocalizationConfig>("LocalizationConfig");
    engine::ComponentTypes::Register<LocalizationModel>("LocalizationModel")
        .Field("m_localizationConfig", &LocalizationModel::m_localizationConfig);
    engine::ComponentTypes::Register<LocalizationComponent>("LocalizationComponent")
        .Field("m_text", &LocalizationComponent::m_text)
        .Field("m_sdfText", &LocalizationComponent::m_sdfText)
        .Field("m_sdfMeshText", &LocalizationComponent::m_sdfMeshText)
        .Field("m_sdfMaterialType", &LocalizationComponent::m_sdfMaterialType)
        .Field("m_localizeFont", &LocalizationComponent::m_localizeFont)
        .Field("m_key", &LocalizationComponent::m_key)
        .Field("m_params", &LocalizationComponent::m_params);
}

}  // namespace

void LuaComponentTypes::Register() {
    RegisterLuaComponent<LuaComponent>("LuaComponent");
    RegisterLuaComponent<LuaUpdateComponent>("LuaUpdateComponent");
    engine::ComponentTypes::Register<ReferenceContainer>("ReferenceContainer")
        .Field("IsNeedSetValueToLua", &ReferenceContainer::IsNeedSetValueToLua)
        .Field("m_objectReference", &ReferenceContainer::m_objectReference);
    RegisterWidgets();
    RegisterLocalization();
}
