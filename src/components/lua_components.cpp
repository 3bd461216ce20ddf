// The Lua-bound components as the scripts see them.
#include "components/lua_components.h"

#include "components/DisposableBehaviour.h"
#include "components/GButton.h"
#include "components/GGridLayoutGroup.h"
#include "components/GToggleGroup.h"
#include "components/Language.h"
#include "components/LocalizationComponent.h"
#include "components/LocalizationConfig.h"
#include "components/LocalizationModel.h"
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

    state.Class<GGridLayoutGroup>("GGridLayoutGroup")
        .Base<engine::GridLayoutGroup>()
        .Field("m_templateObj", &GGridLayoutGroup::m_templateObj)
        .Field("m_alignSeparately", &GGridLayoutGroup::m_alignSeparately)
        .Method("InitWithTempObj", &GGridLayoutGroup::InitWithTempObj,
                {"itemCount", "luaTable", "setGridByIndexCallback"})
        .Method("UpdateGridList", &GGridLayoutGroup::UpdateGridList, {"itemCount"})
        .Method("SetLayoutVertical", &GGridLayoutGroup::SetLayoutVertical);
}

void RegisterLocalization(lua::State& state) {
    state.Enum("Language")
        .Value("ZH_CN", Language::ZH_CN)
        .Value("ZH_TW", Language::ZH_TW)
        .Value("EN_US", Language::EN_US)
        .Value("ES", Language::ES)
        .Value("FR", Language::FR)
        .Value("DE", Language::DE)
        .Value("RU", Language::RU)
        .Value("KO", Language::KO)
        .Value("JP", Language::JP)
        .Value("PT", Language::PT)
        .Value("ID", Language::ID);
    state.Enum("SdfMaterialType")
        .Value("Default", SdfMaterialType::Default)
        .Value("Title", SdfMaterialType::Title)
        .Value("Bubble", SdfMaterialType::Bubble)
        .Value("Tab", SdfMaterialType::Tab)
        .Value("HomeIcon", SdfMaterialType::HomeIcon)
        .Value("OldTitle", SdfMaterialType::OldTitle);

    state.Class<LocalizationConfig>("LocalizationConfig")
        .Base<engine::DataAsset>()
        .Method("GetLanguages", &LocalizationConfig::GetLanguages);

    using Model = LocalizationModel;
    state.Class<Model>("LocalizationModel")
        .Base<engine::Behaviour>()
        .Constant("LANGUAGE_KEY", std::string(Model::LANGUAGE_KEY))
        .StaticProperty("Instance", [] { return Model::Instance.get(); })
        .Property("m_localizationConfig",
                  [](const Model& model) { return model.m_localizationConfig.get(); })
        .Property("font", &Model::font)
        .Property("sdfFont", &Model::sdfFont)
        .Method("GetCurLanguage", &Model::GetCurLanguage)
        .Static("GetDefaultLanguage", &Model::GetDefaultLanguage)
        .Method("GetLanguageOptions", &Model::GetLanguageOptions)
        .Method("GetTextFiles", &Model::GetTextFiles)
        .Method("GetSdfMaterial", &Model::GetSdfMaterial, {"type"})
        .Method("ChangeLanguage", &Model::ChangeLanguage, {"language"})
        .Method("ChangeLanguageWithString", &Model::ChangeLanguageWithString, {"language"})
        .Static("FromString", &Model::FromString, {"str"})
        .Static("GetLanguageDescKey", &Model::GetLanguageDescKey, {"language"})
        .Method("InitLanguage", &Model::InitLanguage)
        .Method("UpdateConfig", &Model::UpdateConfig);

    using Label = LocalizationComponent;
    state.Class<Label>("LocalizationComponent")
        .Base<engine::Behaviour>()
        .Field("m_text", &Label::m_text)
        .Field("m_sdfText", &Label::m_sdfText)
        .Field("m_sdfMeshText", &Label::m_sdfMeshText)
        .Field("m_sdfMaterialType", &Label::m_sdfMaterialType)
        .Field("m_localizeFont", &Label::m_localizeFont)
        .Field("m_key", &Label::m_key)
        .Field("m_params", &Label::m_params);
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
    RegisterLocalization(state);
}
