#pragma once

#include "engine/ui/Graphic.h"

// A user-interface graphic that draws nothing but is hit by pointer raycasts like any other:
// an invisible area that catches touches, without the cost of drawing a transparent image.
class EmptyRaycast : public engine::Cloneable<EmptyRaycast, engine::Graphic> {};
