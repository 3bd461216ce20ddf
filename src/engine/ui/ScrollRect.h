#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A scroll view: dragging on it (or on anything inside it that does not take the drag itself)
// moves its content along the allowed axes with the pointer, and the wheel moves it by
// scrollSensitivity per step. The content follows the pointer one to one, in its parent's
// units, which are screen pixels on an unscaled canvas.
class ScrollRect : public Cloneable<ScrollRect, Behaviour>,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ScrollRect() = default;
    // A copy takes the settings, not a drag in progress.
    ScrollRect(const ScrollRect& other);

    RectTransform* content() const { return m_content.get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    bool horizontal() const { return m_horizontal; }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool vertical() const { return m_vertical; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    float scrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float sensitivity) { m_scrollSensitivity = sensitivity; }
    bool dragging() const { return m_dragging; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void RemapReferences(const ReferenceRemap& remap) override { remap.Remap(m_content); }

protected:
    void OnDisable() override { m_dragging = false; }

private:
    friend void RegisterUiComponentTypes();

    // Moves the content to `position`, on the allowed axes only.
    void MoveContent(const Vector2& position);

    Ref<RectTransform> m_content;
    bool m_horizontal = true;
    bool m_vertical = true;
    float m_scrollSensitivity = 1.0f;
    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
};

}  // namespace engine
