// The user interface's Lua face.
#include "engine/ui/lua_ui.h"

#include "engine/core/Input.h"
#include "engine/lua/Lua.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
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

void RegisterGridLayout(lua::State& state) {
    state.Enum("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    // The grid's enumerations stand beside its class table, which takes no plain fields.
    using Grid = GridLayoutGroup;
    state.Enum("GridLayoutCorner")
        .Value("UpperLeft", Grid::Corner::UpperLeft)
        .Value("UpperRight", Grid::Corner::UpperRight)
        .Value("LowerLeft", Grid::Corner::LowerLeft)
        .Value("LowerRight", Grid::Corner::LowerRight);
    state.Enum("GridLayoutAxis")
        .Value("Horizontal", Grid::Axis::Horizontal)
        .Value("Vertical", Grid::Axis::Vertical);
    state.Enum("GridLayoutConstraint")
        .Value("Flexible", Grid::Constraint::Flexible)
        .Value("FixedColumnCount", Grid::Constraint::FixedColumnCount)
        .Value("FixedRowCount", Grid::Constraint::FixedRowCount);
    state.Class<Grid>("GridLayoutGroup")
        .Base<Behaviour>()
        .Property("cellSize", &Grid::cellSize, &Grid::SetCellSize)
        .Property("spacing", &Grid::spacing, &Grid::SetSpacing)
        .Property("padding", &Grid::padding, &Grid::SetPadding)
        .Property("childAlignment", &Grid::childAlignment, &Grid::SetChildAlignment)
        .Property("startCorner", &Grid::startCorner, &Grid::SetStartCorner)
        .Property("startAxis", &Grid::startAxis, &Grid::SetStartAxis)
        .Property("constraint", &Grid::constraint, &Grid::SetConstraint)
        .Property("constraintCount", &Grid::constraintCount, &Grid::SetConstraintCount)
        .Method("SetLayoutHorizontal", &Grid::SetLayoutHorizontal)
        .Method("SetLayoutVertical", &Grid::SetLayoutVertical);
}

void RegisterLayout(lua::State& state) {
    state.Class<RectTransform>("RectTransform")
        .Base<Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::SetAnchoredPosition)
        .Property("rect", &RectTransform::rect)
        .Method("GetWorldCorners", [](const RectTransform& t) {
            auto corners = t.GetWorldCorners();
            return std::vector<Vector3>(corners.begin(), corners.end());
        });

    state.Class<Canvas>("Canvas")
        .Base<Behaviour>()
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("scaleFactor", &Canvas::scaleFactor);
    state.Class<CanvasScaler>("CanvasScaler")
        .Base<Behaviour>()
        .Property("referenceResolution", &CanvasScaler::referenceResolution,
                  &CanvasScaler::SetReferenceResolution)
        .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
                  &CanvasScaler::SetMatchWidthOrHeight);
    state.Class<CanvasGroup>("CanvasGroup")
        .Base<Behaviour>()
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts);

    state.Class<RectOffset>("RectOffset", lua::Ownership::Copied)
        .Constructor<>()
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom)
        .Property("horizontal", &RectOffset::horizontal)
        .Property("vertical", &RectOffset::vertical);
    RegisterGridLayout(state);
}

// The settings both signed-distance-field texts share, and the alpha of their colour (what a
// fade changes).
template <typename T>
void AddSdfTextMembers(lua::ClassBuilder<T>& builder) {
    builder.Property("text", &T::text, &T::SetText)
        .Property("font", &T::font, &T::SetFont)
        .Property("fontSharedMaterial", &T::fontSharedMaterial, &T::SetFontSharedMaterial)
        .Property("fontSize", &T::fontSize, &T::SetFontSize)
        .Property("color", &T::color, &T::SetColor)
        .Property(
            "alpha", [](const T& t) { return t.color().a; },
            [](T& t, float alpha) {
                Color color = t.color();
                color.a = alpha;
                t.SetColor(color);
            });
}

void RegisterGraphics(lua::State& state) {
    state.Class<Graphic>("Graphic")
        .Base<Behaviour>()
        .Property("color", &Graphic::color, &Graphic::SetColor)
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
        .Property("rectTransform", &Graphic::rectTransform);
    state.Class<Image>("Image")
        .Base<Graphic>()
        .Property("sprite", &Image::sprite, &Image::SetSprite)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    state.Class<Text>("Text")
        .Base<Graphic>()
        .Property("text", &Text::text, &Text::SetText)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("font", &Text::font, &Text::SetFont);
    auto uiText = state.Class<SdfTextUGUI>("SdfTextUGUI").Base<Graphic>();
    AddSdfTextMembers(uiText);
    auto sceneText = state.Class<SdfText>("SdfText").Base<Behaviour>();
    AddSdfTextMembers(sceneText);
}

void RegisterEvents(lua::State& state) {
    state.Enum("InputButton")
        .Value("Left", InputButton::Left)
        .Value("Right", InputButton::Right)
        .Value("Middle", InputButton::Middle);

    // Handlers get the event system's data by value: a script that keeps it keeps a copy.
    state.Class<PointerEventData>("PointerEventData", lua::Ownership::Copied)
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("button", &PointerEventData::button)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("clickTime", &PointerEventData::clickTime)
        .Field("eligibleForClick", &PointerEventData::eligibleForClick)
        .Field("dragging", &PointerEventData::dragging)
        .Property("pointerEnter", [](const PointerEventData& e) { return e.pointerEnter.get(); })
        .Property("pointerPress", [](const PointerEventData& e) { return e.pointerPress.get(); })
        .Property("rawPointerPress",
                  [](const PointerEventData& e) { return e.rawPointerPress.get(); })
        .Property("pointerDrag", [](const PointerEventData& e) { return e.pointerDrag.get(); })
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving);

    state.Class<EventSystem>("EventSystem")
        .Base<Behaviour>()
        .StaticProperty("current", &EventSystem::current)
        .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold,
                  &EventSystem::SetPixelDragThreshold)
        .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject, {"pointerId"})
        // The objects under a screen point, front to back.
        .Static("RaycastAll",
                [](const Vector2& position) {
                    std::vector<GameObject*> objects;
                    for (const RaycastResult& hit : GraphicRaycaster::RaycastAll(position))
                        objects.push_back(hit.gameObject.get());
                    return objects;
                },
                {"position"});

    state.Class<Input>("Input").StaticProperty("touchCount", &Input::touchCount,
                                               &Input::SetTouchCount);
}

// The widgets' settings and state; their C++ events are for the host's components, which
// hand the scripts callbacks of their own.
void RegisterWidgets(lua::State& state) {
    // Scripts may call the handlers themselves, to pass an event on.
    state.Class<EventTrigger>("EventTrigger")
        .Base<Behaviour>()
        .Method("OnPointerEnter", &EventTrigger::OnPointerEnter, {"eventData"})
        .Method("OnPointerExit", &EventTrigger::OnPointerExit, {"eventData"})
        .Method("OnPointerDown", &EventTrigger::OnPointerDown, {"eventData"})
        .Method("OnPointerUp", &EventTrigger::OnPointerUp, {"eventData"})
        .Method("OnPointerClick", &EventTrigger::OnPointerClick, {"eventData"})
        .Method("OnBeginDrag", &EventTrigger::OnBeginDrag, {"eventData"})
        .Method("OnDrag", &EventTrigger::OnDrag, {"eventData"})
        .Method("OnEndDrag", &EventTrigger::OnEndDrag, {"eventData"})
        .Method("OnScroll", &EventTrigger::OnScroll, {"eventData"});

    state.Class<Selectable>("Selectable")
        .Base<Behaviour>()
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Method("IsInteractable", &Selectable::IsInteractable);
    state.Class<Button>("Button").Base<Selectable>();
    state.Class<Toggle>("Toggle")
        .Base<Selectable>()
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .Property("group", &Toggle::group, &Toggle::SetGroup)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify, {"value"});
    state.Class<ToggleGroup>("ToggleGroup")
        .Base<Behaviour>()
        .Property("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::SetAllowSwitchOff)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle)
        .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff, {"sendCallback"});
    state.Class<ScrollRect>("ScrollRect")
        .Base<Behaviour>()
        .Property("content", &ScrollRect::content, &ScrollRect::SetContent)
        .Property("horizontal", &ScrollRect::horizontal, &ScrollRect::SetHorizontal)
        .Property("vertical", &ScrollRect::vertical, &ScrollRect::SetVertical)
        .Property("scrollSensitivity", &ScrollRect::scrollSensitivity,
                  &ScrollRect::SetScrollSensitivity)
        .Method("OnBeginDrag", &ScrollRect::OnBeginDrag, {"eventData"})
        .Method("OnDrag", &ScrollRect::OnDrag, {"eventData"})
        .Method("OnEndDrag", &ScrollRect::OnEndDrag, {"eventData"})
        .Method("OnScroll", &ScrollRect::OnScroll, {"eventData"});
    state.Class<Slider>("Slider")
        .Base<Selectable>()
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify, {"input"});
}

// The recycling views fill their items through a script's function(index, item), indices
// from 0.
void RegisterRecyclingViews(lua::State& state) {
    state.Class<RecyclingView>("RecyclingView")
        .Base<Behaviour>()
        .Property("content", &RecyclingView::content, &RecyclingView::SetContent)
        .Property("itemTemplate", &RecyclingView::itemTemplate, &RecyclingView::SetItemTemplate)
        .Property("cellSize", &RecyclingView::cellSize, &RecyclingView::SetCellSize)
        .Property("spacing", &RecyclingView::spacing, &RecyclingView::SetSpacing)
        .Property("vertical", &RecyclingView::vertical, &RecyclingView::SetVertical)
        .Property("itemCount", &RecyclingView::itemCount, &RecyclingView::SetItemCount)
        .Property("pooledItemCount", &RecyclingView::pooledItemCount)
        .Method("Initialize", &RecyclingView::Initialize, {"itemCount", "fillItem"})
        .Method("RefreshItems", &RecyclingView::RefreshItems)
        .Method("ScrollToIndex", &RecyclingView::ScrollToIndex, {"index"})
        .Method("GetShownItem", &RecyclingView::GetShownItem, {"index"})
        .Method("Dispose", &RecyclingView::Dispose);
    state.Class<RecyclingListView>("RecyclingListView").Base<RecyclingView>();
    state.Class<RecyclingGridView>("RecyclingGridView")
        .Base<RecyclingView>()
        .Property("cellsPerLine", &RecyclingGridView::cellsPerLine,
                  &RecyclingGridView::SetCellsPerLine);
}

}  // namespace

void RegisterUiApi(lua::State& state) {
    RegisterLayout(state);
    RegisterGraphics(state);
    RegisterEvents(state);
    RegisterWidgets(state);
    RegisterRecyclingViews(state);
    state.Class<Animator>("Animator")
        .Base<Behaviour>()
        .Method("SetBool",
                [](Animator& a, const std::string& name, bool value) { a.SetBool(name, value); },
                {"name", "value"})
        .Method("GetBool",
                [](const Animator& a, const std::string& name) { return a.GetBool(name); },
                {"name"})
        .Method("Play", [](Animator& a, const std::string& state) { a.Play(state); }, {"stateName"})
        .Method("IsInState",
                [](const Animator& a, const std::string& state) { return a.IsInState(state); },
                {"stateName"})
        .Property("currentStateName", &Animator::currentStateName)
        .Property("currentStateTime", &Animator::currentStateTime);
}

}  // namespace engine
