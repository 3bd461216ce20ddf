#include "engine/ui/UiComponentTypes.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingGridView.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

namespace {

// The fields every graphic has, on the builder of a graphic type.
template <typename T>
void AddGraphicFields(ComponentTypeBuilder<T> builder) {
    builder.template Setter<Color>("color", [](T& g, const Color& c) { g.SetColor(c); })
        .template Setter<bool>("raycastTarget",
                               [](T& g, const bool& target) { g.SetRaycastTarget(target); });
}

// The fields every selectable widget has.
template <typename T>
ComponentTypeBuilder<T> AddSelectableFields(ComponentTypeBuilder<T> builder) {
    return builder.template Setter<bool>(
        "interactable", [](T& widget, const bool& on) { widget.SetInteractable(on); });
}

// The fields both signed-distance-field texts have.
template <typename T>
ComponentTypeBuilder<T> AddSdfTextFields(ComponentTypeBuilder<T> builder) {
    return builder
        .template Setter<std::string>("text",
                                      [](T& t, const std::string& text) { t.SetText(text); })
        .template Setter<Ref<SdfFont>>(
            "font", [](T& t, const Ref<SdfFont>& font) { t.SetFont(font.get()); })
        .template Setter<Ref<Material>>(
            "fontSharedMaterial",
            [](T& t, const Ref<Material>& material) { t.SetFontSharedMaterial(material.get()); })
        .template Setter<float>("fontSize", [](T& t, const float& size) { t.SetFontSize(size); });
}

// The fields both recycling views have.
template <typename T>
ComponentTypeBuilder<T> AddRecyclingViewFields(ComponentTypeBuilder<T> builder) {
    return builder
        .template Setter<Ref<RectTransform>>(
            "content", [](T& view, const Ref<RectTransform>& c) { view.SetContent(c.get()); })
        .template Setter<Ref<GameObject>>(
            "itemTemplate",
            [](T& view, const Ref<GameObject>& item) { view.SetItemTemplate(item.get()); })
        .template Setter<Vector2>("cellSize",
                                  [](T& view, const Vector2& size) { view.SetCellSize(size); })
        .template Setter<Vector2>("spacing",
                                  [](T& view, const Vector2& spacing) { view.SetSpacing(spacing); })
        .template Setter<bool>("vertical",
                               [](T& view, const bool& vertical) { view.SetVertical(vertical); });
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
    ComponentTypes::Register<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::m_referenceResolution)
        .Property("matchWidthOrHeight", &CanvasScaler::SetMatchWidthOrHeight);
    ComponentTypes::Register<CanvasGroup>("CanvasGroup")
        .Property("alpha", &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::m_interactable)
        .Field("blocksRaycasts", &CanvasGroup::m_blocksRaycasts);
    AddGridLayoutFields(ComponentTypes::Register<GridLayoutGroup>("GridLayoutGroup"));
    AddRecyclingViewFields(ComponentTypes::Register<RecyclingListView>("RecyclingListView"));
    AddRecyclingViewFields(ComponentTypes::Register<RecyclingGridView>("RecyclingGridView"))
        .Property("cellsPerLine", &RecyclingGridView::SetCellsPerLine);
    ComponentTypes::Register<Animator>("Animator")
        .Field("states", &Animator::m_states)
        .Field("parameters", &Animator::m_parameters)
        .Field("transitions", &Animator::m_transitions);
    ComponentTypes::Register<EventSystem>("EventSystem")
        .Property("pixelDragThreshold", &EventSystem::SetPixelDragThreshold);
    AddGraphicFields(ComponentTypes::Register<Text>("Text")
                         .Field("text", &Text::m_text)
                         .Field("fontSize", &Text::m_fontSize)
                         .Field("font", &Text::m_font)
                         .Field("alignment", &Text::m_alignment));
    AddGraphicFields(ComponentTypes::Register<Image>("Image")
                         .Field("sprite", &Image::m_sprite)
                         .Field("type", &Image::m_type)
                         .Field("fillMethod", &Image::m_fillMethod)
                         .Field("fillOrigin", &Image::m_fillOrigin)
                         .Field("fillAmount", &Image::m_fillAmount));
    AddGraphicFields(AddSdfTextFields(ComponentTypes::Register<SdfTextUGUI>("SdfTextUGUI")));
    AddSdfTextFields(ComponentTypes::Register<SdfText>("SdfText"))
        .Field("color", &SdfText::m_color);
    ComponentTypes::Register<EventTrigger>("EventTrigger");
    AddSelectableFields(ComponentTypes::Register<Button>("Button"));
    AddSelectableFields(ComponentTypes::Register<Toggle>("Toggle"))
        .Field("isOn", &Toggle::m_isOn)
        .Field("group", &Toggle::m_group)
        .Field("graphic", &Toggle::m_graphic);
    ComponentTypes::Register<ToggleGroup>("ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::m_allowSwitchOff);
    ComponentTypes::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::m_content)
        .Field("horizontal", &ScrollRect::m_horizontal)
        .Field("vertical", &ScrollRect::m_vertical)
        .Field("scrollSensitivity", &ScrollRect::m_scrollSensitivity);
    AddSelectableFields(ComponentTypes::Register<Slider>("Slider"))
        .Field("minValue", &Slider::m_minValue)
        .Field("maxValue", &Slider::m_maxValue)
        .Field("wholeNumbers", &Slider::m_wholeNumbers)
        .Field("value", &Slider::m_value);
}

}  // namespace engine
