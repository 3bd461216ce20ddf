#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

bool Canvas::isRootCanvas() const {
    return dynamic_cast<RectTransform*>(transform()->parent()) == nullptr;
}

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    if (scaler == nullptr || !scaler->enabled() || !isRootCanvas())
        return 1.0f;
    return scaler->ScaleFactorFor(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

void Canvas::RefreshLayout() {
    auto* rectTransform = dynamic_cast<RectTransform*>(transform());
    if (rectTransform == nullptr || !isRootCanvas())
        return;
    rectTransform->FitTo(
        Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())),
        scaleFactor());
    gameObject()->ForEachInHierarchy([rectTransform](GameObject& object) {
        auto* child = dynamic_cast<RectTransform*>(object.transform());
        if (child != nullptr && child != rectTransform)
            child->RecalculateLayout();
        return HierarchyStep::Descend;
    });
}

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : FindObjectsOfTypeAll<Canvas>()) {
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas())
            canvases.push_back(canvas);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    return canvases;
}

}  // namespace engine
