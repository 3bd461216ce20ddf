#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A value between minValue and maxValue (whole numbers only, if asked), set from left to
// right across the slider's own rectangle by pressing or dragging on it.
class Slider : public Cloneable<Slider, Selectable>, public IDragHandler {
public:
    float minValue() const { return m_minValue; }
    void SetMinValue(float value);
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool whole);

    float value() const { return m_value; }
    // Raises onValueChanged when the value, once clamped and rounded, changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    UiEvent<float>& onValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

protected:
    // A template's fields come in any order; the value is brought into its range once all are.
    void Awake() override { m_value = Clamped(m_value); }

private:
    friend void RegisterUiComponentTypes();

    void Set(float value, bool notify);
    float Clamped(float value) const;
    void FollowPointer(const PointerEventData& eventData);

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
    UiEvent<float> m_onValueChanged;
};

}  // namespace engine
