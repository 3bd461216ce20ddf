// The recycling list and grid views, scrolled through the event system frame by frame.
#include "engine/core/Input.h"
#include "engine/ui/IDisposable.h"
#include "engine/ui/RecyclingGridView.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTest.h"

#include <utility>

using namespace engine;

namespace {

using Fills = std::vector<std::pair<int, GameObject*>>;

class RecyclingViewTest : public testing_support::UiTest {
protected:
    // A viewport of `size` at the canvas's lower left with a scroll view, the view, its content
    // and an item template of one image.
    template <typename View>
    View* MakeView(Vector2 size, bool vertical) {
        GameObject* viewport = Box("Viewport", nullptr, 0, 0, size.x, size.y);
        auto* scroll = viewport->AddComponent<ScrollRect>();
        scroll->SetHorizontal(!vertical);
        scroll->SetVertical(vertical);
        GameObject* content = NewUiObject("Content", viewport->transform());
        scroll->SetContent(RectOf(content));
        itemTemplate = Box("Item", content, 0, 0, 10, 10);
        auto* view = viewport->AddComponent<View>();
        view->SetContent(RectOf(content));
        view->SetItemTemplate(itemTemplate);
        view->SetVertical(vertical);
        return view;
    }
    RecyclingView::FillItem Recording() {
        return [this](int index, GameObject* item) { fills.emplace_back(index, item); };
    }
    // The wheel over the viewport, taken by the scroll view in the next frame.
    void Wheel(Vector2 delta) {
        Input::Scroll({5, 5}, delta);
        StepFrames();
    }
    // Where an item's cell starts below and right of the content's top left.
    Vector2 CellOf(GameObject* item) {
        RectTransform* rect = RectOf(item);
        return {rect->anchoredPosition().x, -rect->anchoredPosition().y};
    }
    Fills TakeFills() { return std::exchange(fills, {}); }

    GameObject* itemTemplate = nullptr;
    Fills fills;
};

TEST_F(RecyclingViewTest, AListRecyclesItsItemsAsItScrolls) {
    auto* view = MakeView<RecyclingListView>({300, 250}, true);
    view->SetCellSize({300, 100});
    view->SetSpacing({0, 10});
    StepFrames();
    EXPECT_FALSE(itemTemplate->activeSelf()) << "the template shows no item itself";

    view->Initialize(10, Recording());
    Fills first = TakeFills();
    ASSERT_EQ(first.size(), 3u) << "lines at 0, 110 and 220 reach into a view of 250";
    EXPECT_EQ(view->pooledItemCount(), 3);
    EXPECT_EQ(CellOf(view->GetShownItem(2)), Vector2(0, 220));
    EXPECT_EQ(view->content()->sizeDelta(), Vector2(300, 1090));

    Wheel({0, -120});  // the content moves up by 120: item 0 is out, item 3 comes in
    EXPECT_EQ(TakeFills(), (Fills{{3, first[0].second}})) << "the object of item 0 is reused";
    EXPECT_EQ(view->GetShownItem(0), nullptr);
    EXPECT_EQ(CellOf(view->GetShownItem(3)), Vector2(0, 330));

    view->ScrollToIndex(9);  // only the last line is in view
    EXPECT_EQ(TakeFills().size(), 1u);
    EXPECT_NE(view->GetShownItem(9), nullptr);
    EXPECT_EQ(view->pooledItemCount(), 3);
    int shown = 0;
    for (GameObject* item : {first[0].second, first[1].second, first[2].second})
        shown += item->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "pooled items are hidden";

    view->ScrollToIndex(0);
    TakeFills();
    view->SetItemCount(2);
    EXPECT_EQ(TakeFills(), (Fills{{0, first[0].second}, {1, first[1].second}}))
        << "a new count fills every item in view again";
    EXPECT_FALSE(first[2].second->activeSelf());
}

TEST_F(RecyclingViewTest, AGridFillsLinesAcrossItsScrollDirection) {
    // Scrolling sideways, two items to a column, three columns of 100 reaching into 250.
    auto* view = MakeView<RecyclingGridView>({250, 200}, false);
    view->SetCellsPerLine(2);
    StepFrames();
    view->Initialize(7, Recording());
    EXPECT_EQ(TakeFills().size(), 6u);
    EXPECT_EQ(CellOf(view->GetShownItem(3)), Vector2(100, 100));
    EXPECT_EQ(view->content()->sizeDelta(), Vector2(400, 200));

    Wheel({0, 150});  // a sideways view takes the wheel as sideways: the content moves left
    Fills scrolled = TakeFills();
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_EQ(scrolled[0].first, 6);
    EXPECT_EQ(CellOf(scrolled[0].second), Vector2(300, 0));
    EXPECT_EQ(view->GetShownItem(1), nullptr);
    EXPECT_EQ(view->pooledItemCount(), 6);
}

TEST_F(RecyclingViewTest, TheTeardownDisposesEveryViewActiveOrNot) {
    auto* list = MakeView<RecyclingListView>({300, 250}, true);
    StepFrames();
    list->Initialize(5, Recording());
    auto* hidden = MakeView<RecyclingGridView>({300, 250}, true);
    StepFrames();
    hidden->Initialize(5, Recording());
    hidden->gameObject()->SetActive(false);
    TakeFills();

    // What the host's teardown does, knowing nothing of the views' types.
    for (IDisposable* disposable : Object::FindObjectsOfTypeAll<IDisposable>())
        disposable->Dispose();
    for (RecyclingView* view :
         {static_cast<RecyclingView*>(list), static_cast<RecyclingView*>(hidden)}) {
        EXPECT_EQ(view->itemCount(), 0);
        EXPECT_EQ(view->GetShownItem(0), nullptr);
        view->SetItemCount(3);  // a disposed view still works, with no callback
    }
    Wheel({0, -100});
    EXPECT_TRUE(TakeFills().empty()) << "the callbacks are gone";
    EXPECT_NE(list->GetShownItem(1), nullptr);
}

}  // namespace
