#include "engine/ui/Slider.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetMinValue(float value) {
    m_minValue = value;
    Set(m_value, true);
}

void Slider::SetMaxValue(float value) {
    m_maxValue = value;
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    Set(m_value, true);
}

float Slider::normalizedValue() const {
    float span = m_maxValue - m_minValue;
    return span == 0.0f ? 0.0f : (m_value - m_minValue) / span;
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(m_minValue + std::clamp(normalized, 0.0f, 1.0f) * (m_maxValue - m_minValue));
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    FollowPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    FollowPointer(eventData);
}

void Slider::Set(float value, bool notify) {
    float clamped = Clamped(value);
    if (clamped == m_value)
        return;
    m_value = clamped;
    if (notify)
        m_onValueChanged.Invoke(m_value);
}

float Slider::Clamped(float value) const {
    float low = std::min(m_minValue, m_maxValue);
    float high = std::max(m_minValue, m_maxValue);
    float clamped = std::clamp(value, low, high);
    return m_wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::FollowPointer(const PointerEventData& eventData) {
    auto* rectTransform = dynamic_cast<RectTransform*>(transform());
    if (eventData.button != InputButton::Left || !IsInteractable() || rectTransform == nullptr)
        return;
    const Rect& rect = rectTransform->rect();
    if (rect.width <= 0.0f)
        return;
    Vector3 local =
        rectTransform->InverseTransformPoint({eventData.position.x, eventData.position.y, 0.0f});
    SetNormalizedValue((local.x - rect.xMin()) / rect.width);
}

}  // namespace engine
