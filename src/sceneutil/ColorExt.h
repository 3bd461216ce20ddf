#pragma once

#include "engine/tween/Tween.h"

namespace engine {
class Graphic;
class SdfText;
class SdfTextUGUI;
class SpriteRenderer;
}  // namespace engine

// The alpha of what has a colour, for the scripts: set at once, or faded on an SDF text.
class ColorExt {
public:
    // Images, texts and UI SDF texts.
    static void SetAlpha(engine::Graphic& graphic, float a);
    static void SetAlpha(engine::SpriteRenderer& sp, float a);
    static void SetAlpha(engine::SdfText& t, float a);
    // A tween of the colour's alpha from its current value, with the text as its target.
    static engine::Tween DOFade(engine::SdfText& target, float endValue, float duration);
    static engine::Tween DOFade(engine::SdfTextUGUI& target, float endValue, float duration);
};
