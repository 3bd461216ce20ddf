#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {

// Scales a screen-space canvas with the screen: the layout is made for referenceResolution,
// and the canvas is scaled so that its width (matchWidthOrHeight 0), its height (1) or a
// blend of both in logarithmic space fits the screen. The canvas's rectangle is then the
// screen's size divided by the scale, so a layout anchored to its edges still fills it.
class CanvasScaler : public Cloneable<CanvasScaler, Behaviour> {
public:
    const Vector2& referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(const Vector2& resolution) { m_referenceResolution = resolution; }
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match);

    // The scale for a screen of `screenSize` pixels; 1 for a reference size that is not
    // positive.
    float ScaleFactorFor(const Vector2& screenSize) const;

private:
    friend void RegisterUiComponentTypes();
    Vector2 m_referenceResolution{800.0f, 600.0f};
    float m_matchWidthOrHeight = 0.0f;
};

}  // namespace engine
