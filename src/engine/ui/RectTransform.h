#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <array>

namespace engine {

// The transform of a user-interface object: a rectangle placed relative to its parent's
// rectangle. Its anchors are fractions of the parent's rectangle (equal anchors pin a point,
// different ones stretch), the pivot is the fraction of its own rectangle it is placed and
// turned about, sizeDelta is its size beyond the anchors' span, and anchoredPosition is the
// pivot's offset from the anchor point. All values are in the parent's local units.
//
// The rectangle and the local position are worked out when one of these values changes and
// when the object moves to another parent; a change of the parent's own size reaches its
// children at the canvas's next layout pass (RecalculateLayout, parents first), so a deep
// hierarchy never walks up its ancestors.
class RectTransform : public Cloneable<RectTransform, Transform> {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    const Vector2& anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(const Vector2& anchor);
    const Vector2& anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(const Vector2& anchor);
    const Vector2& pivot() const { return m_pivot; }
    void SetPivot(const Vector2& pivot);
    const Vector2& sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(const Vector2& size);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);

    // The rectangle in this object's own local space: its origin is the pivot.
    const Rect& rect() const { return m_rect; }
    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetWorldCorners() const;

    // Follows the parent's current rectangle, keeping anchoredPosition.
    void RecalculateLayout();
    // Makes this rectangle, drawn at `scale`, cover `area` of the parent's space exactly (a
    // screen-space canvas covering the screen): its own size is the area's divided by the scale.
    void FitTo(const Rect& area, float scale = 1.0f);

protected:
    void ParentChanged(bool worldPositionStays) override;

private:
    // Sets one of the values the rectangle is worked out from, keeping anchoredPosition.
    void Change(Vector2& setting, const Vector2& value);
    Rect ParentRect() const;
    // Works the rectangle and the anchor point out again for the parent's rectangle, and
    // places the pivot at `anchoredPosition` from that point.
    void Place(const Vector2& anchoredPosition);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
    // Where in the parent's space the anchors put the pivot, as last worked out: the local
    // position is this plus anchoredPosition.
    Vector2 m_anchorPoint;
    Rect m_rect{-50.0f, -50.0f, 100.0f, 100.0f};
};

}  // namespace engine
