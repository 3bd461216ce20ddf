#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

// Something of the user interface that is drawn with a colour (text, image). The headless
// player draws nothing, but the state is real: scripts and tweens read and change it.
class Graphic : public Behaviour {
public:
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Color m_color = Color::white();
    bool m_raycastTarget = true;
};

}  // namespace engine
