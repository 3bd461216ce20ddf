#include "engine/ui/ScrollRect.h"

#include <cmath>

namespace engine {

ScrollRect::ScrollRect(const ScrollRect& other)
    : Cloneable(other),
      m_content(other.m_content),
      m_horizontal(other.m_horizontal),
      m_vertical(other.m_vertical),
      m_scrollSensitivity(other.m_scrollSensitivity) {}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* content = m_content.get();
    if (eventData.button != InputButton::Left || content == nullptr || !isActiveAndEnabled())
        return;
    m_pointerStart = eventData.position;
    m_contentStart = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!m_dragging || eventData.button != InputButton::Left || !isActiveAndEnabled())
        return;
    MoveContent(m_contentStart + (eventData.position - m_pointerStart));
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* content = m_content.get();
    if (content == nullptr || !isActiveAndEnabled())
        return;
    // The wheel turned up shows what lies above: the content moves down.
    Vector2 delta(eventData.scrollDelta.x, -eventData.scrollDelta.y);
    // A view that scrolls one way only takes a sideways wheel as its own.
    if (m_vertical && !m_horizontal && std::fabs(delta.x) > std::fabs(delta.y))
        delta = {0.0f, delta.x};
    if (m_horizontal && !m_vertical && std::fabs(delta.y) > std::fabs(delta.x))
        delta = {delta.y, 0.0f};
    MoveContent(content->anchoredPosition() + delta * m_scrollSensitivity);
}

void ScrollRect::MoveContent(const Vector2& position) {
    RectTransform* content = m_content.get();
    if (content == nullptr)
        return;
    Vector2 now = content->anchoredPosition();
    content->SetAnchoredPosition(
        {m_horizontal ? position.x : now.x, m_vertical ? position.y : now.y});
}

}  // namespace engine
