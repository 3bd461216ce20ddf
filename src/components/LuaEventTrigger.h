#pragma once

#include "engine/core/Ref.h"
#include "engine/lua/Function.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"

#include <optional>

// How the scripts hear pointer input on a UI object: press, release, click, exit, the three
// drag events and the wheel each reach one Lua callback, and a press held long enough becomes
// a long press, which suppresses the click that would follow. An event without a callback is
// swallowed, or (with SwallowEvents off) handed on to the next object under the pointer, and
// drag events also to the scroll view `Scroll`. Unless multi-touch is supported, events that
// arrive while more than one finger is down are ignored (the wheel is never).
class LuaEventTrigger : public engine::Cloneable<LuaEventTrigger, engine::EventTrigger> {
public:
    using Callback = lua::Function<void(engine::PointerEventData)>;

    // Configured in the template.
    float longPressExecuteInterval = 0.1f;
    float longPressMinTime = 0.5f;
    engine::Ref<engine::ScrollRect> Scroll;

    // The press in progress.
    float curExecuteInterval = 0;
    bool isPointerDown = false;
    double timePointerDown = 0;
    std::optional<engine::PointerEventData> curLongPressData;
    bool isBeginLongPress = true;
    bool isLongPress = false;
    bool isLongPressBreaking = false;

    bool _swallowEvents = true;
    bool _isSupportMultiTouch = false;

    // Set by the scripts.
    Callback OnLuaBeginDrag, OnLuaDrag, OnLuaEndDrag, OnLuaPointerClick, OnLuaPointerDown,
        OnLuaPointerExit, OnLuaPointerUp, OnLuaBeginLongPress, OnLuaScroll;

    bool SwallowEvents() const { return _swallowEvents; }
    void SetSwallowEvents(bool swallow) { _swallowEvents = swallow; }

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnScroll(engine::PointerEventData& eventData) override;

    // The current press can no longer become a long press.
    void BreakLongPress() { isLongPressBreaking = true; }
    void ResetLongPress(bool isPointDown, const engine::PointerEventData& eventData);
    void ClearLuaEvent();
    // Handing an event on right now; what it hands on skips this trigger's object.
    bool handingOn() const { return m_handingOn; }

    void RemapReferences(const engine::ReferenceRemap& remap) override { remap.Remap(Scroll); }

protected:
    void Update() override;
    void OnDestroy() override { ClearLuaEvent(); }

private:
    // Unless multi-touch is supported, a second finger makes the trigger ignore the event.
    bool Gated() const;
    // `callback` with the event, or without one and not swallowing, the event handed on.
    void CallOrHandOn(const Callback& callback, engine::PointerEventData& eventData,
                      engine::PointerEventKind kind);
    void Drag(const Callback& callback, engine::PointerEventData& eventData,
              engine::PointerEventKind kind,
              void (engine::ScrollRect::*scrollHandler)(engine::PointerEventData&));
    void HandOn(engine::PointerEventData& eventData, engine::PointerEventKind kind);

    bool m_handingOn = false;
};
