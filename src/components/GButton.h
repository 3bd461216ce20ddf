#pragma once

#include "components/LuaComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/Function.h"
#include "engine/ui/Button.h"

#include <string>

// The game's button: a click is followed by a cooldown in which further clicks are ignored,
// plays a sound through the scripts' audio module and then calls a named method of a Lua
// instance. It can tell the scripts when a press has been held for a second (and when that
// press ends), and switches its normal, disabled and selected nodes.
class GButton : public engine::Cloneable<GButton, engine::Button> {
public:
    static constexpr const char* ButtonDefaultSoundName = "check_box";
    static constexpr float MinCDInterval = 0.2f;
    // A press held this long (or longer) is a long press.
    static constexpr float kLongPressSeconds = 1.0f;

    // Configured in the template.
    bool m_useDefaultSound = true;
    bool m_soundOpen = true;
    std::string m_soundName;
    float m_clickIntervalCD = 0.5f;
    float m_curIntervalTime = 0;
    bool m_vibrate = false;
    bool m_checkLongPress = false;
    float m_pressTime = -1;
    bool m_inLongPress = false;
    // Set by the scripts.
    lua::Function<void()> OnLongPressBegin, OnLongPressEnd;
    engine::Ref<engine::GameObject> m_normalNode, m_disabledNode, m_selectedNode;
    engine::Ref<LuaComponent> m_luaComponent;
    std::string m_luaClickMethodName;

    const std::string& luaClickMethodName() const { return m_luaClickMethodName; }

    void SetVibrate(bool vibrate);
    void UpdateVibrate();
    void PlayVibrateOnce();
    void SetSelected(bool bSelected);
    void SetDisabled(bool bDisabled);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // The cooldown tick of the frame step.
    void subCd();
    void onClickCommon();
    void playSound();

    void RemapReferences(const engine::ReferenceRemap& remap) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
