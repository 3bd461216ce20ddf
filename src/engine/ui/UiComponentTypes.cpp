#include "engine/ui/UiComponentTypes.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The fields every graphic has, on the builder of a graphic type.
template <typename T>
void AddGraphicFields(ComponentTypeBuilder<T> builder) {
    builder.template Setter<Color>("color", [](T& g, const Color& c) { g.SetColor(c); })
        .template Setter<bool>("raycastTarget",
                               [](T& g, const bool& target) { g.SetRaycastTarget(target); });
}

}  // namespace

void RegisterUiComponentTypes() {
    ComponentTypes::Register<RectTransform>("RectTransform")
        .Setter<Vector3>("localPosition",
                         [](RectTransform& t, const Vector3& v) { t.SetLocalPosition(v); })
        .Setter<Vector3>("localEulerAngles",
                         [](RectTransform& t, const Vector3& v) { t.SetLocalEulerAngles(v); })
        .Setter<Vector3>("localScale",
                         [](RectTransform& t, const Vector3& v) { t.SetLocalScale(v); })
        .Property("anchorMin", &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::SetAnchoredPosition);
    ComponentTypes::Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::m_sortingOrder);
    ComponentTypes::Register<EventSystem>("EventSystem")
        .Property("pixelDragThreshold", &EventSystem::SetPixelDragThreshold);
    AddGraphicFields(ComponentTypes::Register<Text>("Text")
                         .Field("text", &Text::m_text)
                         .Field("fontSize", &Text::m_fontSize));
    AddGraphicFields(ComponentTypes::Register<Image>("Image").Field("sprite", &Image::m_sprite));
}

}  // namespace engine
