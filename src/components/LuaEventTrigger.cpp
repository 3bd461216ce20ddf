#include "components/LuaEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

using engine::PointerEventData;
using engine::PointerEventKind;

namespace {

// An object whose trigger is handing an event on right now. A handed-on event goes no further
// up than it, so a trigger never gets back what it handed on (nor do its ancestors), even
// when the next object under the pointer is its own child, and triggers that hand on to each
// other cannot loop.
bool IsHandingOn(const engine::GameObject& object) {
    auto triggers = object.GetComponents<LuaEventTrigger>();
    return std::ranges::any_of(triggers, &LuaEventTrigger::handingOn);
}

}  // namespace

bool LuaEventTrigger::Gated() const {
    return !_isSupportMultiTouch && engine::Input::touchCount() > 1;
}

void LuaEventTrigger::CallOrHandOn(const Callback& callback, PointerEventData& eventData,
                                   PointerEventKind kind) {
    if (callback)
        callback(eventData);
    else if (!_swallowEvents)
        HandOn(eventData, kind);
}

void LuaEventTrigger::Drag(const Callback& callback, PointerEventData& eventData,
                           PointerEventKind kind,
                           void (engine::ScrollRect::*scrollHandler)(PointerEventData&)) {
    if (Gated())
        return;
    CallOrHandOn(callback, eventData, kind);
    if (!_swallowEvents) {
        if (engine::ScrollRect* scroll = Scroll.get())
            (scroll->*scrollHandler)(eventData);
    }
}

void LuaEventTrigger::OnBeginDrag(PointerEventData& eventData) {
    Drag(OnLuaBeginDrag, eventData, PointerEventKind::BeginDrag, &engine::ScrollRect::OnBeginDrag);
}

void LuaEventTrigger::OnDrag(PointerEventData& eventData) {
    Drag(OnLuaDrag, eventData, PointerEventKind::Drag, &engine::ScrollRect::OnDrag);
}

void LuaEventTrigger::OnEndDrag(PointerEventData& eventData) {
    Drag(OnLuaEndDrag, eventData, PointerEventKind::EndDrag, &engine::ScrollRect::OnEndDrag);
}

void LuaEventTrigger::OnPointerClick(PointerEventData& eventData) {
    // A press that became a long press gives no click.
    if (Gated() || isLongPress)
        return;
    CallOrHandOn(OnLuaPointerClick, eventData, PointerEventKind::Click);
}

void LuaEventTrigger::OnPointerDown(PointerEventData& eventData) {
    if (Gated())
        return;
    CallOrHandOn(OnLuaPointerDown, eventData, PointerEventKind::Down);
    ResetLongPress(true, eventData);
    isLongPress = false;
}

void LuaEventTrigger::OnPointerExit(PointerEventData& eventData) {
    if (Gated())
        return;
    isLongPressBreaking = true;
    CallOrHandOn(OnLuaPointerExit, eventData, PointerEventKind::Exit);
}

void LuaEventTrigger::OnPointerUp(PointerEventData& eventData) {
    if (Gated())
        return;
    CallOrHandOn(OnLuaPointerUp, eventData, PointerEventKind::Up);
    // isLongPress stays until the next press: it is what suppresses the click that follows.
    ResetLongPress(false, eventData);
}

void LuaEventTrigger::OnScroll(PointerEventData& eventData) {
    CallOrHandOn(OnLuaScroll, eventData, PointerEventKind::Scroll);
}

void LuaEventTrigger::ResetLongPress(bool isPointDown, const PointerEventData& eventData) {
    curExecuteInterval = 0;
    isPointerDown = isPointDown;
    isBeginLongPress = true;
    isLongPressBreaking = false;
    if (isPointDown) {
        curLongPressData = eventData;
        timePointerDown = engine::Time::time();
    } else {
        curLongPressData.reset();
        timePointerDown = 0;
    }
}

void LuaEventTrigger::ClearLuaEvent() {
    for (Callback* callback :
         {&OnLuaBeginDrag, &OnLuaDrag, &OnLuaEndDrag, &OnLuaPointerClick, &OnLuaPointerDown,
          &OnLuaPointerExit, &OnLuaPointerUp, &OnLuaBeginLongPress, &OnLuaScroll})
        callback->Reset();
}

void LuaEventTrigger::Update() {
    auto delta = static_cast<float>(engine::Time::deltaTime());
    if (!isPointerDown) {
        curExecuteInterval -= delta;
        return;
    }
    // A second finger ends the chance of a long press, whether multi-touch is supported or not.
    if (engine::Input::touchCount() >= 2) {
        isLongPressBreaking = true;
        return;
    }
    curExecuteInterval -= delta;
    double held = engine::Time::time() - timePointerDown;
    if (held <= longPressMinTime || curExecuteInterval > 0 || isLongPressBreaking)
        return;
    if (isBeginLongPress) {
        if (OnLuaBeginLongPress && curLongPressData)
            OnLuaBeginLongPress(*curLongPressData);
        isBeginLongPress = false;
        isLongPress = true;
    }
    curExecuteInterval = longPressExecuteInterval;
}

void LuaEventTrigger::HandOn(PointerEventData& eventData, PointerEventKind kind) {
    // The next object under the pointer behind this one; the frontmost one when this object is
    // not hit itself (its graphic is no raycast target, or it has none).
    engine::GameObject* self = gameObject();
    auto hits = engine::GraphicRaycaster::RaycastAll(eventData.position);
    auto next = std::ranges::find(hits, self, [](const auto& hit) { return hit.gameObject.get(); });
    if (next == hits.end()) {
        next = hits.begin();
    } else {
        next = std::find_if(next, hits.end(),
                            [self](const auto& hit) { return hit.gameObject.get() != self; });
    }
    engine::GameObject* receiver = next == hits.end() ? nullptr : next->gameObject.get();
    if (receiver == nullptr)
        return;
    engine::Ref<LuaEventTrigger> handing(this);
    m_handingOn = true;
    // The engine's dispatch from that object up, as far as the first trigger handing this
    // event on.
    for (engine::Transform* at = receiver->transform(); at != nullptr; at = at->parent()) {
        engine::GameObject* object = at->gameObject();
        if (IsHandingOn(*object) || engine::ExecuteEvents::Execute(object, eventData, kind))
            break;
    }
    if (LuaEventTrigger* trigger = handing.get())
        trigger->m_handingOn = false;
}
