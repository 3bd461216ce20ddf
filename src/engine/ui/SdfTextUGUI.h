#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/SdfTextSettings.h"

namespace engine {

// A signed-distance-field text label of the user interface: a graphic on a RectTransform, hit
// and coloured like any other.
class SdfTextUGUI : public Cloneable<SdfTextUGUI, Graphic>, public SdfTextSettings {};

}  // namespace engine
