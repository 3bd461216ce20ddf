#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiTest.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

class WidgetsTest : public testing_support::UiTest {};

TEST_F(WidgetsTest, AButtonClicksOnlyWhileInteractableAndAlwaysTakesThePress) {
    GameObject* panel = Box("Panel", nullptr, 0, 0, 400, 400);
    Record(panel);
    GameObject* object = Box("Button", panel, 0, 0, 100, 100);
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    StepFrames();

    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TakeJournal(), (Journal{"Panel:Enter", "Panel:Exit", "Panel:Enter", "Panel:Exit"}))
        << "the panel behind hears enter and exit, never the press";

    button->SetInteractable(true);
    Press({50, 50});
    EXPECT_TRUE(button->isPointerDown());
    Release({150, 150});  // released off the button: no click
    EXPECT_FALSE(button->isPointerDown());
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, AToggleGroupKeepsOneToggleOn) {
    GameObject* bar = Box("Bar", nullptr, 0, 0, 300, 100);
    auto* group = bar->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    Journal changes;
    for (int i = 0; i < 3; ++i) {
        std::string name = "Tab" + std::to_string(i + 1);
        auto* toggle = Box(name, bar, 100.0f * i, 0, 100, 100)->AddComponent<Toggle>();
        toggle->SetGroup(group);
        // Its highlight shows while it is on.
        auto* highlight =
            Box(name + "On", toggle->gameObject(), 0, 0, 100, 10)->GetComponent<Image>();
        highlight->SetRaycastTarget(false);
        toggle->SetGraphic(highlight);
        toggle->onValueChanged().AddListener(
            [&changes, name](bool on) { changes.push_back(name + (on ? ":on" : ":off")); });
        tabs.push_back(toggle);
    }
    StepFrames();
    EXPECT_TRUE(tabs[0]->isOn()) << "a group that allows no switch-off starts with one on";
    changes.clear();

    Tap({150, 50});
    EXPECT_EQ(changes, (Journal{"Tab1:off", "Tab2:on"}));
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{tabs[1]});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tabs[i]->graphic()->enabled(), i == 1) << "the highlight of tab " << i + 1;
    changes.clear();

    // Clicking the one that is on keeps it on.
    Tap({150, 50});
    EXPECT_TRUE(tabs[1]->isOn());
    EXPECT_EQ(changes, Journal{"Tab2:on"});
    changes.clear();

    tabs[2]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(changes.empty()) << "no notification, from it or from the one switched off";
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{tabs[2]});

    group->SetAllowSwitchOff(true);
    Tap({250, 50});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(changes, Journal{"Tab3:off"});

    // A toggle that leaves the group no longer switches the others.
    tabs[0]->SetGroup(nullptr);
    tabs[0]->SetIsOn(true);
    tabs[1]->SetIsOn(true);
    EXPECT_TRUE(tabs[0]->isOn());
}

TEST_F(WidgetsTest, DraggingAScrollViewMovesItsContentAlongItsAxes) {
    GameObject* view = Box("View", nullptr, 0, 0, 400, 400);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view, 0, -600, 400, 1000);
    scroll->SetContent(RectOf(content));
    scroll->SetHorizontal(false);
    auto* item = Box("Item", content, 0, 600, 100, 100)->AddComponent<Button>();
    int clicks = 0;
    item->onClick().AddListener([&] { ++clicks; });
    StepFrames();

    Press({50, 50});
    Move({70, 90});  // the drag begins here and follows the pointer from here on
    Move({80, 150});
    EXPECT_TRUE(scroll->dragging());
    EXPECT_EQ(RectOf(content)->anchoredPosition(), Vector2(0, -540));
    Release({80, 150});
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(clicks, 0) << "a drag over a button is no click";

    Input::Scroll({50, 50}, {0, 3});
    StepFrames();
    EXPECT_EQ(RectOf(content)->anchoredPosition(), Vector2(0, -543));
}

TEST_F(WidgetsTest, ASliderFollowsThePointerWithinItsRange) {
    auto* slider = Box("Slider", nullptr, 100, 100, 200, 20)->AddComponent<Slider>();
    slider->SetMinValue(10);
    slider->SetMaxValue(20);
    std::vector<float> values;
    slider->onValueChanged().AddListener([&](float v) { values.push_back(v); });
    StepFrames();

    Press({150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 12.5f);
    Move({400, 110});  // past the end
    Release({400, 110});
    EXPECT_FLOAT_EQ(slider->value(), 20.0f);
    EXPECT_EQ(values, (std::vector<float>{12.5f, 20.0f}));

    slider->SetWholeNumbers(true);
    slider->SetValueWithoutNotify(14.4f);
    EXPECT_FLOAT_EQ(slider->value(), 14.0f);
    slider->SetInteractable(false);
    Tap({290, 110});
    EXPECT_FLOAT_EQ(slider->value(), 14.0f);
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(WidgetsTest, AnEventTriggerSubclassHearsEveryKindOfEvent) {
    class Journaling : public Cloneable<Journaling, EventTrigger> {
    public:
        explicit Journaling(Journal* journal = nullptr) : m_journal(journal) {}
        void OnPointerDown(PointerEventData&) override { m_journal->push_back("Down"); }
        void OnPointerClick(PointerEventData&) override { m_journal->push_back("Click"); }
        void OnEndDrag(PointerEventData&) override { m_journal->push_back("EndDrag"); }

    private:
        Journal* m_journal;
    };
    GameObject* panel = Box("Panel", nullptr, 0, 0, 400, 400);
    Record(panel);
    Box("Trigger", panel, 0, 0, 100, 100)->AddComponent<Journaling>(&journal);
    StepFrames();

    Press({50, 50});
    Move({50, 80});
    Release({50, 80});
    Input::Scroll({50, 50}, {0, 1});
    StepFrames();
    // The kinds it leaves alone stop at it too; a drag it takes itself still ends in a click.
    EXPECT_EQ(TakeJournal(), (Journal{"Panel:Enter", "Down", "Click", "EndDrag", "Panel:Exit"}));
}

}  // namespace
