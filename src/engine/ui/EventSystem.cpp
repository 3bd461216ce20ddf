#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"

#include <unordered_set>

namespace engine {

namespace {

// Two presses on one object within this many seconds count as a double click.
constexpr double kMultiClickInterval = 0.3;

RaycastResult FirstHit(const Vector2& position) {
    auto hits = GraphicRaycaster::RaycastAll(position);
    return hits.empty() ? RaycastResult{} : hits.front();
}

std::vector<Ref<GameObject>> SelfAndAncestors(GameObject* object) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* at = object ? object->transform() : nullptr; at != nullptr; at = at->parent())
        chain.emplace_back(at->gameObject());
    return chain;
}

}  // namespace

const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second.data;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetPointerEventData(pointerId);
    return data != nullptr && data->pointerEnter.get() != nullptr;
}

void EventSystem::OnDisable() {
    if (s_current.get() == this)
        s_current = nullptr;
}

void EventSystem::Update() {
    std::vector<PointerInput> inputs = Input::TakePointerInputs();
    if (inputs.empty())
        return;
    // Hit-test what would be drawn now, objects made or moved this frame included.
    for (Canvas* canvas : Canvas::ActiveRootCanvases())
        canvas->RefreshLayout();
    for (const PointerInput& input : inputs)
        Process(input);
}

void EventSystem::Process(const PointerInput& input) {
    if (input.action == PointerAction::Scroll) {
        Scroll(input);
        return;
    }
    Pointer& pointer = m_pointers[input.pointerId];
    pointer.data.pointerId = input.pointerId;
    switch (input.action) {
        case PointerAction::Press:
            Press(pointer, input);
            break;
        case PointerAction::Move:
            MoveTo(pointer, input.position);
            break;
        case PointerAction::Release:
            Release(pointer, input.position);
            break;
        case PointerAction::Scroll:
            break;
    }
}

void EventSystem::Press(Pointer& pointer, const PointerInput& input) {
    if (pointer.pressed) {
        Log::Warning("Pointer {} pressed again without a release; the second press is ignored",
                     input.pointerId);
        return;
    }
    PointerEventData& data = pointer.data;
    data.position = data.pressPosition = input.position;
    data.delta = Vector2::zero();
    data.button =
        static_cast<InputButton>(input.button >= 0 && input.button <= 2 ? input.button : 0);
    data.eligibleForClick = true;
    data.dragging = false;
    data.pointerCurrentRaycast = data.pointerPressRaycast = FirstHit(input.position);
    GameObject* hit = data.pointerCurrentRaycast.gameObject.get();
    Hover(pointer, hit);
    pointer.pressed = true;

    data.rawPointerPress = hit;
    GameObject* press = ExecuteEvents::ExecuteHierarchy(hit, data, PointerEventKind::Down);
    if (press == nullptr)
        press = ExecuteEvents::GetEventHandler(hit, PointerEventKind::Click);
    double now = Time::unscaledTime();
    bool again = press != nullptr && press == pointer.lastPress.get() &&
                 now - data.clickTime < kMultiClickInterval;
    data.clickCount = again ? data.clickCount + 1 : 1;
    data.clickTime = now;
    data.pointerPress = press;
    data.pointerDrag = ExecuteEvents::GetEventHandler(hit, PointerEventKind::Drag);
}

void EventSystem::MoveTo(Pointer& pointer, const Vector2& position) {
    PointerEventData& data = pointer.data;
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = FirstHit(position);
    Hover(pointer, data.pointerCurrentRaycast.gameObject.get());
    if (pointer.pressed)
        Drag(pointer);
}

void EventSystem::Drag(Pointer& pointer) {
    PointerEventData& data = pointer.data;
    GameObject* drag = data.pointerDrag.get();
    if (drag == nullptr)
        return;
    if (!data.dragging) {
        float threshold = static_cast<float>(m_pixelDragThreshold);
        if (Vector2::Distance(data.pressPosition, data.position) < threshold)
            return;
        ExecuteEvents::Execute(drag, data, PointerEventKind::BeginDrag);
        data.dragging = true;
        if (data.pointerPress.get() != drag) {
            ExecuteEvents::Execute(data.pointerPress.get(), data, PointerEventKind::Up);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
    }
    if (data.IsPointerMoving())
        ExecuteEvents::Execute(data.pointerDrag.get(), data, PointerEventKind::Drag);
}

void EventSystem::Release(Pointer& pointer, const Vector2& position) {
    if (!pointer.pressed)
        return;
    PointerEventData& data = pointer.data;
    if (position != data.position)
        MoveTo(pointer, position);
    else
        data.delta = Vector2::zero();
    GameObject* press = data.pointerPress.get();
    ExecuteEvents::Execute(press, data, PointerEventKind::Up);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    if (press != nullptr && data.eligibleForClick &&
        ExecuteEvents::GetEventHandler(over, PointerEventKind::Click) == press)
        ExecuteEvents::Execute(press, data, PointerEventKind::Click);
    if (data.dragging)
        ExecuteEvents::Execute(data.pointerDrag.get(), data, PointerEventKind::EndDrag);
    pointer.lastPress = press;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
    pointer.pressed = false;
    Hover(pointer, nullptr);
}

void EventSystem::Scroll(const PointerInput& input) {
    PointerEventData data;
    data.position = input.position;
    data.scrollDelta = input.scrollDelta;
    data.pointerCurrentRaycast = FirstHit(input.position);
    ExecuteEvents::ExecuteHierarchy(data.pointerCurrentRaycast.gameObject.get(), data,
                                    PointerEventKind::Scroll);
}

void EventSystem::Hover(Pointer& pointer, GameObject* entered) {
    PointerEventData& data = pointer.data;
    if (entered == data.pointerEnter.get() && entered != nullptr)
        return;
    std::vector<Ref<GameObject>> chain = SelfAndAncestors(entered);
    std::unordered_set<const GameObject*> staying;
    for (const auto& object : chain)
        staying.insert(object.get());
    std::unordered_set<const GameObject*> were;
    for (const auto& object : pointer.hovered) {
        GameObject* left = object.get();
        if (left == nullptr)
            continue;
        were.insert(left);
        if (!staying.count(left))
            ExecuteEvents::Execute(left, data, PointerEventKind::Exit);
    }
    data.pointerEnter = entered;
    for (const auto& object : chain) {
        if (GameObject* now = object.get(); now != nullptr && !were.count(now))
            ExecuteEvents::Execute(now, data, PointerEventKind::Enter);
    }
    pointer.hovered = std::move(chain);
}

}  // namespace engine
