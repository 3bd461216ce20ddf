#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
}

float CanvasScaler::ScaleFactorFor(const Vector2& screenSize) const {
    if (m_referenceResolution.x <= 0.0f || m_referenceResolution.y <= 0.0f ||
        screenSize.x <= 0.0f || screenSize.y <= 0.0f)
        return 1.0f;
    // Blending the logarithms keeps the blend symmetric: a screen twice as wide and half as
    // high scales by 1 at 0.5.
    float widthLog = std::log2(screenSize.x / m_referenceResolution.x);
    float heightLog = std::log2(screenSize.y / m_referenceResolution.y);
    float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(widthLog + (heightLog - widthLog) * match);
}

}  // namespace engine
