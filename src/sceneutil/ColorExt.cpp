/*
 * Changes only the alpha of a component's colour: the whole colour is read, its a replaced and the
 * result written back, so red, green and blue survive. The immediate setters and the SdfText tween
 * share that one template, while the SdfTextUGUI fade is handed to the engine's own Fade.
 */
#include "sceneutil/ColorExt.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/SdfTextUGUI.h"

namespace {

template <typename T>
void SetColorAlpha(T& target, float a) {
    engine::Color color = target.color();
    color.a = a;
    target.SetColor(color);
}

}  // namespace

void ColorExt::SetAlpha(engine::Graphic& graphic, float a) {
    SetColorAlpha(graphic, a);
}

void ColorExt::SetAlpha(engine::SpriteRenderer& sp, float a) {
    SetColorAlpha(sp, a);
}

void ColorExt::SetAlpha(engine::SdfText& t, float a) {
    SetColorAlpha(t, a);
}

engine::Tween ColorExt::DOFade(engine::SdfText& target, float endValue, float duration) {
    // Both lambdas hold the text by reference and do not keep it alive, so they may run only while
    // it exists.
    return engine::Tweens::To(
        target, [&target] { return target.color().a; },
        [&target](float a) { SetColorAlpha(target, a); }, endValue, duration);
}

engine::Tween ColorExt::DOFade(engine::SdfTextUGUI& target, float endValue, float duration) {
    return engine::Tweens::Fade(target, endValue, duration);
}
