#include "engine/ui/ExecuteEvents.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"

#include <vector>

namespace engine {

namespace {

// Whether `component` takes events of `kind`; with `eventData` set it is handed the event too.
bool Deliver(Component& component, PointerEventKind kind, PointerEventData* eventData) {
    auto offer = [eventData](auto* handler, auto call) {
        if (handler != nullptr && eventData != nullptr)
            (handler->*call)(*eventData);
        return handler != nullptr;
    };
    switch (kind) {
        case PointerEventKind::Enter:
            return offer(dynamic_cast<IPointerEnterHandler*>(&component),
                         &IPointerEnterHandler::OnPointerEnter);
        case PointerEventKind::Exit:
            return offer(dynamic_cast<IPointerExitHandler*>(&component),
                         &IPointerExitHandler::OnPointerExit);
        case PointerEventKind::Down:
            return offer(dynamic_cast<IPointerDownHandler*>(&component),
                         &IPointerDownHandler::OnPointerDown);
        case PointerEventKind::Up:
            return offer(dynamic_cast<IPointerUpHandler*>(&component),
                         &IPointerUpHandler::OnPointerUp);
        case PointerEventKind::Click:
            return offer(dynamic_cast<IPointerClickHandler*>(&component),
                         &IPointerClickHandler::OnPointerClick);
        case PointerEventKind::BeginDrag:
            return offer(dynamic_cast<IBeginDragHandler*>(&component),
                         &IBeginDragHandler::OnBeginDrag);
        case PointerEventKind::Drag:
            return offer(dynamic_cast<IDragHandler*>(&component), &IDragHandler::OnDrag);
        case PointerEventKind::EndDrag:
            return offer(dynamic_cast<IEndDragHandler*>(&component), &IEndDragHandler::OnEndDrag);
        case PointerEventKind::Scroll:
            return offer(dynamic_cast<IScrollHandler*>(&component), &IScrollHandler::OnScroll);
    }
    return false;
}

bool TakesEvents(const Component& component) {
    auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    return behaviour != nullptr && behaviour->isActiveAndEnabled();
}

}  // namespace

bool ExecuteEvents::CanHandle(const GameObject& object, PointerEventKind kind) {
    for (const auto& component : object.components()) {
        if (TakesEvents(*component) && Deliver(*component, kind, nullptr))
            return true;
    }
    return false;
}

bool ExecuteEvents::Execute(GameObject* target, PointerEventData& eventData,
                            PointerEventKind kind) {
    if (target == nullptr)
        return false;
    // Handlers may add, remove or destroy components; walk a list of what was there.
    std::vector<Ref<Component>> handlers;
    for (const auto& component : target->components()) {
        if (TakesEvents(*component) && Deliver(*component, kind, nullptr))
            handlers.emplace_back(component.get());
    }
    for (const auto& handler : handlers) {
        if (Component* component = handler.get(); component != nullptr && TakesEvents(*component))
            Deliver(*component, kind, &eventData);
    }
    return !handlers.empty();
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* target, PointerEventKind kind) {
    for (Transform* at = target ? target->transform() : nullptr; at != nullptr; at = at->parent()) {
        if (CanHandle(*at->gameObject(), kind))
            return at->gameObject();
    }
    return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* target, PointerEventData& eventData,
                                            PointerEventKind kind) {
    GameObject* handler = GetEventHandler(target, kind);
    Execute(handler, eventData, kind);
    return handler;
}

}  // namespace engine
