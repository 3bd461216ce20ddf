#pragma once

namespace engine {

class PointerEventData;

// What a component implements to receive one kind of pointer event from the event system.
// Each is a single function, so they share this header. A component receives an event when it
// is enabled on an active object that is the first, from the hit object up its ancestors, to
// have a handler of that kind.

class IPointerEnterHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;

protected:
    ~IPointerEnterHandler() = default;
};

class IPointerExitHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;

protected:
    ~IPointerExitHandler() = default;
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;

protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;

protected:
    ~IPointerUpHandler() = default;
};

class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;

protected:
    ~IPointerClickHandler() = default;
};

class IBeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;

protected:
    ~IBeginDragHandler() = default;
};

class IDragHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;

protected:
    ~IDragHandler() = default;
};

class IEndDragHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;

protected:
    ~IEndDragHandler() = default;
};

class IScrollHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;

protected:
    ~IScrollHandler() = default;
};

}  // namespace engine
