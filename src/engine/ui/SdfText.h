#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/SdfTextSettings.h"

namespace engine {

// A signed-distance-field text placed in the scene (a name over a unit, a floating number):
// on a plain Transform, outside any canvas, so it is never a raycast target.
class SdfText : public Cloneable<SdfText, Behaviour>, public SdfTextSettings {
public:
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }

private:
    friend void RegisterUiComponentTypes();
    Color m_color = Color::white();
};

}  // namespace engine
