#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Something of the user interface that is drawn with a colour (text, image). The headless
// player draws nothing, but the state is real: scripts and tweens read and change it.
class Graphic : public Behaviour {
public:
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }
    // Null when the object has a plain Transform: such a graphic has no area to be hit in.
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Color m_color = Color::white();
    bool m_raycastTarget = true;
};

}  // namespace engine
