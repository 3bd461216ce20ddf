#include "WidgetsTest.h"
#include "components/GGridLayoutGroup.h"

#include <string>
#include <vector>

using engine::GameObject;
using engine::LogType;
using engine::TextAnchor;
using engine::Vector2;
using Grid = engine::GridLayoutGroup;

namespace {

class GGridLayoutGroupTest : public testing_support::WidgetsTest {
protected:
    // A grid of 340 x 230 with cells of 100 x 50, 10 apart, its item template a child, set up
    // as a window template would have it.
    GGridLayoutGroup* MakeGrid(bool withTemplate = true) {
        GameObject* object = Box("Grid", nullptr, 0, 0, 340, 230);
        object->SetActive(false);
        auto* grid = object->AddComponent<GGridLayoutGroup>();
        grid->SetCellSize({100, 50});
        grid->SetSpacing({10, 10});
        if (withTemplate)
            grid->m_templateObj = Box("Item", object, 0, 0, 10, 10);
        object->SetActive(true);
        return grid;
    }
    // Every active child's left edge and its top edge's distance below the grid's top.
    static std::vector<Vector2> Placements(const Grid& grid) {
        std::vector<Vector2> placed;
        const engine::Transform& parent = *grid.transform();
        for (int i = 0; i < parent.childCount(); ++i) {
            auto* child = static_cast<engine::RectTransform*>(parent.GetChild(i));
            if (!child->gameObject()->activeSelf())
                continue;
            EXPECT_EQ(child->rect().size(), Vector2(100, 50));
            engine::Vector3 at = child->localPosition();
            placed.push_back({at.x + child->rect().xMin(), 230 - (at.y + child->rect().yMax())});
        }
        return placed;
    }
    static int ActiveItems(const GGridLayoutGroup& grid) {
        int active = 0;
        for (const auto& item : grid.gridObjList())
            active += item->activeSelf() ? 1 : 0;
        return active;
    }
    // Binds a callback that records "<owner>:<index>" for each item it is handed.
    void BindFromLua(GGridLayoutGroup* grid, int itemCount) {
        RunWith("grid", grid,
                R"(
            owner = { name = "shop" }
            filled = {}
            function fill(self, item, index)
                assert(item.activeSelf, "an item is shown before it is filled")
                filled[#filled + 1] = self.name .. ":" .. index
            end
            grid:InitWithTempObj()" +
                    std::to_string(itemCount) + ", owner, fill)");
    }
    std::vector<std::string> TakeFilled() {
        auto filled = lua().GetGlobal<std::vector<std::string>>("filled");
        lua().Run("filled = {}");
        return filled;
    }
};

TEST_F(GGridLayoutGroupTest, ThePoolGrowsAndItsItemsAreShownHiddenAndHandedOverInOrder) {
    GGridLayoutGroup* grid = MakeGrid();
    EXPECT_FALSE(grid->m_templateObj->activeSelf()) << "the template is kept inactive";

    BindFromLua(grid, 0);
    EXPECT_TRUE(grid->gridObjList().empty()) << "no items: the pool stays as it is";
    EXPECT_TRUE(TakeFilled().empty());

    struct Step {
        int itemCount;
        size_t poolSize;
        std::vector<std::string> filled;
    };
    const Step steps[] = {
        {5, 5, {"shop:0", "shop:1", "shop:2", "shop:3", "shop:4"}},
        {3, 5, {"shop:0", "shop:1", "shop:2"}},
        {7, 7, {"shop:0", "shop:1", "shop:2", "shop:3", "shop:4", "shop:5", "shop:6"}},
        {0, 7, {}},
    };
    std::vector<GameObject*> firstFive;
    for (const Step& step : steps) {
        lua().Run("grid:UpdateGridList(" + std::to_string(step.itemCount) + ")");
        EXPECT_EQ(TakeFilled(), step.filled) << step.itemCount << " items";
        ASSERT_EQ(grid->gridObjList().size(), step.poolSize) << step.itemCount << " items";
        EXPECT_EQ(ActiveItems(*grid), step.itemCount);
        for (size_t i = 0; i < grid->gridObjList().size(); ++i) {
            GameObject* item = grid->gridObjList()[i].get();
            EXPECT_EQ(item->activeSelf(), static_cast<int>(i) < step.itemCount) << i;
            EXPECT_EQ(item->transform()->parent(), grid->transform());
            if (firstFive.size() < 5) {
                firstFive.push_back(item);
            } else if (i < 5) {
                EXPECT_EQ(item, firstFive[i]) << "item " << i << " is reused, not made again";
            }
        }
    }
}

TEST_F(GGridLayoutGroupTest, WithoutATemplateNothingHappensAndNothingIsBound) {
    GGridLayoutGroup* grid = MakeGrid(false);
    BindFromLua(grid, 3);
    lua().Run("grid:UpdateGridList(2)");
    EXPECT_EQ(CountLog(LogType::Warning, "GGridLayoutGroup's m_templateObj is null"), 2);
    EXPECT_TRUE(grid->gridObjList().empty());

    grid->m_templateObj = Box("Late", grid->gameObject(), 0, 0, 10, 10);
    lua().Run("grid:UpdateGridList(2)");
    EXPECT_EQ(grid->gridObjList().size(), 2u);
    EXPECT_TRUE(TakeFilled().empty()) << "the refused InitWithTempObj bound no callback";
}

// A copy of a filled grid (a window made from a shown one) holds the copied items and its own
// template, and is not bound to the original's script.
TEST_F(GGridLayoutGroupTest, ACopyHasItsOwnPoolAndNoCallback) {
    GGridLayoutGroup* grid = MakeGrid();
    BindFromLua(grid, 3);
    TakeFilled();
    auto* copy = GameObject::Instantiate(*grid->gameObject(), canvas->transform())
                     ->GetComponent<GGridLayoutGroup>();
    ASSERT_EQ(copy->gridObjList().size(), 3u);
    for (const auto& item : copy->gridObjList())
        EXPECT_EQ(item->transform()->parent(), copy->transform());
    EXPECT_EQ(copy->m_templateObj->transform()->parent(), copy->transform());

    copy->UpdateGridList(4);
    EXPECT_TRUE(TakeFilled().empty());
    EXPECT_EQ(copy->gridObjList().size(), 4u);
    EXPECT_EQ(grid->gridObjList().size(), 3u);
}

// The last, incomplete line is aligned as a block of its own; the full lines stay where the
// grid puts them. Placed by UpdateGridList itself, and the same after a frame's layout.
TEST_F(GGridLayoutGroupTest, TheLastLineIsAlignedOnItsOwn) {
    struct Case {
        const char* name;
        Grid::Constraint constraint;
        Grid::Axis axis;
        Grid::Corner corner;
        TextAnchor alignment;
        std::vector<Vector2> full;
        Vector2 lastAlone;
        Vector2 lastStandard;
    };
    const Case cases[] = {
        // Three columns make a block of 320; the seventh is centred in the third row.
        {"three columns, rows, centred",
         Grid::Constraint::FixedColumnCount,
         Grid::Axis::Horizontal,
         Grid::Corner::UpperLeft,
         TextAnchor::UpperCenter,
         {{10, 0}, {120, 0}, {230, 0}, {10, 60}, {120, 60}, {230, 60}},
         {120, 120},
         {10, 120}},
        // Three rows filled column by column from the lower right; the seventh, alone in the
        // left column, sits in its middle.
        {"three rows, columns, from the lower right",
         Grid::Constraint::FixedRowCount,
         Grid::Axis::Vertical,
         Grid::Corner::LowerRight,
         TextAnchor::MiddleCenter,
         {{230, 150}, {230, 90}, {230, 30}, {120, 150}, {120, 90}, {120, 30}},
         {10, 90},
         {10, 150}},
    };
    for (const Case& c : cases) {
        for (bool alone : {true, false}) {
            GGridLayoutGroup* grid = MakeGrid();
            grid->m_alignSeparately = alone;
            grid->SetConstraint(c.constraint);
            grid->SetConstraintCount(3);
            grid->SetStartAxis(c.axis);
            grid->SetStartCorner(c.corner);
            grid->SetChildAlignment(c.alignment);
            grid->UpdateGridList(7);
            std::vector<Vector2> expected = c.full;
            expected.push_back(alone ? c.lastAlone : c.lastStandard);
            EXPECT_EQ(Placements(*grid), expected) << c.name << (alone ? ", alone" : "");
            StepFrames();
            EXPECT_EQ(Placements(*grid), expected) << c.name << " after a frame";
            engine::Object::DestroyImmediate(grid->gameObject());
        }
    }
}

// With the option off the grid lays out exactly as the engine's grid, whatever its settings.
TEST_F(GGridLayoutGroupTest, WithTheOptionOffTheLayoutIsTheStandardGrids) {
    struct Case {
        Grid::Constraint constraint;
        Grid::Axis axis;
        Grid::Corner corner;
        TextAnchor alignment;
    };
    const Case cases[] = {
        {Grid::Constraint::Flexible, Grid::Axis::Horizontal, Grid::Corner::UpperRight,
         TextAnchor::LowerCenter},
        {Grid::Constraint::FixedColumnCount, Grid::Axis::Vertical, Grid::Corner::LowerLeft,
         TextAnchor::MiddleRight},
        {Grid::Constraint::FixedRowCount, Grid::Axis::Horizontal, Grid::Corner::LowerRight,
         TextAnchor::UpperLeft},
    };
    for (const Case& c : cases) {
        GGridLayoutGroup* ours = MakeGrid(false);
        GameObject* plainObject = Box("Plain", nullptr, 0, 0, 340, 230);
        auto* plain = plainObject->AddComponent<Grid>();
        plain->SetCellSize({100, 50});
        plain->SetSpacing({10, 10});
        for (Grid* grid : {static_cast<Grid*>(ours), plain}) {
            grid->SetConstraint(c.constraint);
            grid->SetConstraintCount(2);
            grid->SetStartAxis(c.axis);
            grid->SetStartCorner(c.corner);
            grid->SetChildAlignment(c.alignment);
            for (int i = 0; i < 5; ++i)
                Box("Child", grid->gameObject(), 0, 0, 10, 10);
        }
        StepFrames();
        EXPECT_EQ(Placements(*ours), Placements(*plain)) << static_cast<int>(c.constraint);
        engine::Object::DestroyImmediate(ours->gameObject());
        engine::Object::DestroyImmediate(plainObject);
    }
}

}  // namespace
