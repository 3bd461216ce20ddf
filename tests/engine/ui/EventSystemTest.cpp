#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiTest.h"

using namespace engine;
using Journal = std::vector<std::string>;
using testing_support::Recorder;

namespace {

class EventSystemTest : public testing_support::UiTest {};

std::vector<std::string> NamesAt(Vector2 point) {
    std::vector<std::string> names;
    for (const RaycastResult& hit : GraphicRaycaster::RaycastAll(point))
        names.push_back(hit.gameObject->name());
    return names;
}

TEST_F(EventSystemTest, RaycastReturnsEveryHitFrontToBack) {
    GameObject* back = Box("Back", nullptr, 0, 0, 400, 400);
    Box("Child", back, 10, 10, 100, 100);
    Box("LaterSibling", nullptr, 50, 50, 100, 100);
    Box("Inactive", nullptr, 0, 0, 400, 400)->SetActive(false);
    Box("NotATarget", nullptr, 0, 0, 400, 400)->GetComponent<Image>()->SetRaycastTarget(false);
    Box("Disabled", nullptr, 0, 0, 400, 400)->GetComponent<Image>()->SetEnabled(false);
    Box("Elsewhere", nullptr, 500, 500, 10, 10);
    // A canvas of a higher sorting order is in front of everything of this one, and a nested
    // canvas gives its graphics its own order.
    GameObject* popupRoot = NewUiObject("PopupCanvas", nullptr);
    popupRoot->AddComponent<Canvas>()->SetSortingOrder(5);
    Box("Popup", popupRoot, 0, 0, 200, 200);
    GameObject* nested = Box("Nested", nullptr, 0, 0, 300, 300);
    nested->AddComponent<Canvas>()->SetSortingOrder(-1);
    StepFrames();

    EXPECT_EQ(NamesAt({60, 60}),
              (std::vector<std::string>{"Popup", "LaterSibling", "Child", "Back", "Nested"}));
    EXPECT_EQ(NamesAt({250, 250}), (std::vector<std::string>{"Back", "Nested"}));
    EXPECT_TRUE(NamesAt({700, 1200}).empty());
    // The rectangle's max edges are outside it.
    EXPECT_EQ(NamesAt({510, 505}), std::vector<std::string>{});
    EXPECT_EQ(NamesAt({500, 505}), std::vector<std::string>{"Elsewhere"});
}

TEST_F(EventSystemTest, EventsGoToTheFirstHandlerFromTheHitObjectUp) {
    GameObject* panel = Box("Panel", nullptr, 0, 0, 400, 400);
    Record(panel);
    GameObject* middle = Box("Middle", panel, 0, 0, 200, 200);
    Box("Icon", middle, 0, 0, 100, 100);  // no handler of its own, nor has its parent
    StepFrames();

    Tap({50, 50});
    EXPECT_EQ(TakeJournal(),
              (Journal{"Panel:Enter", "Panel:Down", "Panel:Up", "Panel:Click", "Panel:Exit"}));

    Input::Scroll({50, 50}, {0, -3});
    StepFrames();
    EXPECT_EQ(TakeJournal(), Journal{"Panel:Scroll"});
    Recorder* recorder = panel->GetComponent<Recorder>();
    EXPECT_EQ(recorder->last.scrollDelta, Vector2(0, -3));

    // A disabled handler takes nothing; the event goes on up.
    Record(middle)->SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(TakeJournal(),
              (Journal{"Panel:Enter", "Panel:Down", "Panel:Up", "Panel:Click", "Panel:Exit"}));
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameObject) {
    Record(Box("A", nullptr, 0, 0, 100, 100));
    Record(Box("B", nullptr, 200, 0, 100, 100));
    events->SetPixelDragThreshold(1000);  // clicks alone here
    StepFrames();

    Press({50, 50});
    Move({250, 50});  // slides off A onto B: A hears it leave
    EXPECT_EQ(TakeJournal(), (Journal{"A:Enter", "A:Down", "A:Exit", "B:Enter"}));
    Release({250, 50});
    EXPECT_EQ(TakeJournal(), (Journal{"A:Up", "B:Exit"})) << "no click on either";

    Press({50, 50});
    Move({80, 50});
    Release({80, 50});
    EXPECT_EQ(TakeJournal(), (Journal{"A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}));
}

TEST_F(EventSystemTest, DragsBeginOnlyPastTheThreshold) {
    GameObject* list = Box("List", nullptr, 0, 0, 400, 400);
    Record(list);
    StepFrames();

    Press({100, 100});
    Move({105, 100});
    EXPECT_EQ(TakeJournal(), (Journal{"List:Enter", "List:Down"})) << "5 px is no drag";
    Move({112, 100});
    Move({130, 120});
    Release({130, 120});
    EXPECT_EQ(TakeJournal(), (Journal{"List:BeginDrag", "List:Drag", "List:Drag", "List:Up",
                                      "List:Click", "List:EndDrag", "List:Exit"}));
    const PointerEventData& last = list->GetComponent<Recorder>()->last;
    EXPECT_EQ(last.pressPosition, Vector2(100, 100));
    EXPECT_EQ(last.position, Vector2(130, 120));
}

TEST_F(EventSystemTest, ADragTakenByAnAncestorEndsThePressOfTheChild) {
    // A scroll view's content: the list drags, the item inside it takes presses and clicks.
    class PressOnly : public Cloneable<PressOnly, Behaviour>,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
    public:
        explicit PressOnly(Journal* journal = nullptr) : m_journal(journal) {}
        void OnPointerDown(PointerEventData&) override { m_journal->push_back("Item:Down"); }
        void OnPointerUp(PointerEventData&) override { m_journal->push_back("Item:Up"); }
        void OnPointerClick(PointerEventData&) override { m_journal->push_back("Item:Click"); }

    private:
        Journal* m_journal;
    };
    GameObject* list = Box("List", nullptr, 0, 0, 400, 400);
    Record(list);
    Box("Item", list, 0, 0, 100, 100)->AddComponent<PressOnly>(&journal);
    StepFrames();

    Press({50, 50});
    Move({50, 80});
    Release({50, 80});
    EXPECT_EQ(TakeJournal(), (Journal{"List:Enter", "Item:Down", "List:BeginDrag", "Item:Up",
                                      "List:Drag", "List:EndDrag", "List:Exit"}));
}

TEST_F(EventSystemTest, ClickCountsAndPointerData) {
    GameObject* button = Box("Button", nullptr, 0, 0, 100, 100);
    Recorder* recorder = Record(button);
    StepFrames();
    Tap({10, 10});
    EXPECT_EQ(recorder->last.clickCount, 1);
    Tap({10, 10});
    EXPECT_EQ(recorder->last.clickCount, 2) << "a second tap within 0.3 s";
    StepFrames(20);
    Tap({10, 10});
    EXPECT_EQ(recorder->last.clickCount, 1);
    EXPECT_EQ(recorder->last.pointerPress.get(), nullptr) << "cleared with the release";

    // Two fingers are independent pointers.
    Input::PressPointer({10, 10}, 0);
    Input::PressPointer({20, 20}, 1);
    Input::SetTouchCount(2);
    StepFrames();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(events->GetPointerEventData(1)->pointerPress.get(), button);
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
}

// Objects a script builds can be deeper than the call stack: layout, hit tests and
// dispatch to ancestors walk without recursion.
TEST_F(EventSystemTest, AHundredThousandDeepHierarchy) {
    GameObject* top = Box("Top", nullptr, 0, 0, 100, 100);
    Record(top);
    GameObject* at = top;
    for (int i = 0; i < 100000; ++i) {
        GameObject* child = NewUiObject("Level", at->transform());
        RectOf(child)->SetAnchorMin({0, 0});
        RectOf(child)->SetAnchorMax({1, 1});
        RectOf(child)->SetSizeDelta({0, 0});
        at = child;
    }
    at->AddComponent<Image>();
    StepFrames();
    Tap({50, 50});
    EXPECT_EQ(TakeJournal(), (Journal{"Top:Enter", "Top:Down", "Top:Up", "Top:Click", "Top:Exit"}));
    EXPECT_EQ(GraphicRaycaster::RaycastAll({50, 50}).front().gameObject.get(), at);
}

}  // namespace
