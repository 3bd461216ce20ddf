#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

Vector2 Flat(const Vector3& v) {
    return {v.x, v.y};
}

}  // namespace

void RectTransform::SetAnchorMin(const Vector2& anchor) {
    Change(m_anchorMin, anchor);
}

void RectTransform::SetAnchorMax(const Vector2& anchor) {
    Change(m_anchorMax, anchor);
}

void RectTransform::SetPivot(const Vector2& pivot) {
    Change(m_pivot, pivot);
}

void RectTransform::SetSizeDelta(const Vector2& size) {
    Change(m_sizeDelta, size);
}

void RectTransform::Change(Vector2& setting, const Vector2& value) {
    Vector2 kept = anchoredPosition();
    setting = value;
    Place(kept);
}

Vector2 RectTransform::anchoredPosition() const {
    return Flat(localPosition()) - m_anchorPoint;
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    Place(position);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Matrix4x4 toWorld = localToWorldMatrix();
    const Rect& r = m_rect;
    return {toWorld.MultiplyPoint3x4({r.xMin(), r.yMin(), 0.0f}),
            toWorld.MultiplyPoint3x4({r.xMin(), r.yMax(), 0.0f}),
            toWorld.MultiplyPoint3x4({r.xMax(), r.yMax(), 0.0f}),
            toWorld.MultiplyPoint3x4({r.xMax(), r.yMin(), 0.0f})};
}

void RectTransform::RecalculateLayout() {
    Place(anchoredPosition());
}

void RectTransform::FitTo(const Rect& area, float scale) {
    SetLocalScale({scale, scale, 1.0f});
    // Both anchors at the parent's lower left corner: the size is sizeDelta alone.
    m_anchorMin = m_anchorMax = Vector2::zero();
    m_sizeDelta = area.size() / scale;
    Vector2 pivotPoint = area.position() + Vector2::Scale(m_pivot, area.size());
    Place(pivotPoint - ParentRect().position());
}

void RectTransform::ParentChanged(bool worldPositionStays) {
    if (worldPositionStays) {
        // The object stays where it was in the world; its offset from the new anchor point is
        // whatever that makes it.
        Vector2 placed = Flat(localPosition());
        Place({});
        Vector3 local = localPosition();
        SetLocalPosition({placed.x, placed.y, local.z});
    } else {
        RecalculateLayout();
    }
}

Rect RectTransform::ParentRect() const {
    auto* parentRect = dynamic_cast<const RectTransform*>(parent());
    return parentRect ? parentRect->m_rect : Rect();
}

void RectTransform::Place(const Vector2& anchoredPosition) {
    Rect parentRect = ParentRect();
    Vector2 parentSize = parentRect.size();
    Vector2 size = Vector2::Scale(m_anchorMax - m_anchorMin, parentSize) + m_sizeDelta;
    m_rect = Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
    Vector2 anchorAtPivot = m_anchorMin + Vector2::Scale(m_anchorMax - m_anchorMin, m_pivot);
    m_anchorPoint = parentRect.position() + Vector2::Scale(anchorAtPivot, parentSize);
    Vector3 local = localPosition();
    SetLocalPosition(
        {m_anchorPoint.x + anchoredPosition.x, m_anchorPoint.y + anchoredPosition.y, local.z});
}

}  // namespace engine
