// The grid layout, the canvas scaler and canvas groups, through frame steps and the event system.
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiTest.h"

using namespace engine;
using Grid = GridLayoutGroup;

namespace {

class LayoutTest : public testing_support::UiTest {
protected:
    // A fresh world with its canvas, for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }
    // A grid of 320 x 230 with cells of 100 x 50, 10 apart, and `count` children.
    Grid* MakeGrid(int count) {
        GameObject* object = Box("Grid", nullptr, 0, 0, 320, 230);
        auto* grid = object->AddComponent<Grid>();
        grid->SetCellSize({100, 50});
        grid->SetSpacing({10, 10});
        for (int i = 0; i < count; ++i)
            Box("Item" + std::to_string(i), object, 0, 0, 10, 10);
        return grid;
    }
    // Where each child sits: its left edge, and its top edge's distance below the grid's top.
    static std::vector<Vector2> Placements(const Grid& grid) {
        std::vector<Vector2> placed;
        const Transform& parent = *grid.transform();
        for (int i = 0; i < parent.childCount(); ++i) {
            auto* child = static_cast<RectTransform*>(parent.GetChild(i));
            if (!child->gameObject()->activeSelf())
                continue;
            EXPECT_EQ(child->rect().size(), Vector2(100, 50));
            Vector3 at = child->localPosition();
            placed.push_back({at.x + child->rect().xMin(), 230 - (at.y + child->rect().yMax())});
        }
        return placed;
    }
};

TEST_F(LayoutTest, TheGridPlacesChildrenFromItsStartCornerAlongItsStartAxis) {
    struct Case {
        const char* name;
        Grid::Corner corner;
        Grid::Axis axis;
        Grid::Constraint constraint;
        int constraintCount;
        std::vector<Vector2> expected;
    };
    using C = Grid::Corner;
    using A = Grid::Axis;
    using K = Grid::Constraint;
    // Flexible, the grid holds 3 columns and 4 rows; five children use 3 x 2 of them.
    const Case cases[] = {
        {"upper left, rows",
         C::UpperLeft,
         A::Horizontal,
         K::Flexible,
         0,
         {{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        {"upper right, rows",
         C::UpperRight,
         A::Horizontal,
         K::Flexible,
         0,
         {{220, 0}, {110, 0}, {0, 0}, {220, 60}, {110, 60}}},
        {"lower left, rows",
         C::LowerLeft,
         A::Horizontal,
         K::Flexible,
         0,
         {{0, 60}, {110, 60}, {220, 60}, {0, 0}, {110, 0}}},
        {"lower right, columns",
         C::LowerRight,
         A::Vertical,
         K::Flexible,
         0,
         {{110, 180}, {110, 120}, {110, 60}, {110, 0}, {0, 180}}},
        {"upper left, columns",
         C::UpperLeft,
         A::Vertical,
         K::Flexible,
         0,
         {{0, 0}, {0, 60}, {0, 120}, {0, 180}, {110, 0}}},
        {"two columns fixed",
         C::UpperLeft,
         A::Horizontal,
         K::FixedColumnCount,
         2,
         {{0, 0}, {110, 0}, {0, 60}, {110, 60}, {0, 120}}},
        {"two rows fixed, columns first",
         C::UpperLeft,
         A::Vertical,
         K::FixedRowCount,
         2,
         {{0, 0}, {0, 60}, {110, 0}, {110, 60}, {220, 0}}},
        {"four columns fixed, wider than the grid",
         C::UpperLeft,
         A::Horizontal,
         K::FixedColumnCount,
         4,
         {{0, 0}, {110, 0}, {220, 0}, {330, 0}, {0, 60}}},
    };
    for (const Case& c : cases) {
        Restart();
        Grid* grid = MakeGrid(5);
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        grid->SetConstraint(c.constraint);
        grid->SetConstraintCount(c.constraintCount);
        StepFrames();
        EXPECT_EQ(Placements(*grid), c.expected) << c.name;
    }
}

TEST_F(LayoutTest, PaddingAndAlignmentPlaceTheBlockOfCells) {
    struct Case {
        const char* name;
        RectOffset padding;
        TextAnchor alignment;
        Grid::Constraint constraint;
        int children;
        std::vector<Vector2> expected;
    };
    const Case cases[] = {
        // Two columns fit in 310, three rows in 210: the block of 210 x 170 is centred inside.
        {"centred, padded left and top",
         {10, 0, 20, 0},
         TextAnchor::MiddleCenter,
         Grid::Constraint::Flexible,
         5,
         {{60, 40}, {170, 40}, {60, 100}, {170, 100}, {60, 160}}},
        // Two children of three fixed columns make a block of two cells, in the lower right.
        {"lower right, padded right and bottom",
         {0, 5, 0, 5},
         TextAnchor::LowerRight,
         Grid::Constraint::FixedColumnCount,
         2,
         {{105, 175}, {215, 175}}},
        {"upper centre", {}, TextAnchor::UpperCenter, Grid::Constraint::Flexible, 1, {{110, 0}}},
    };
    for (const Case& c : cases) {
        Restart();
        Grid* grid = MakeGrid(c.children);
        grid->SetPadding(c.padding);
        grid->SetChildAlignment(c.alignment);
        grid->SetConstraint(c.constraint);
        grid->SetConstraintCount(3);
        StepFrames();
        EXPECT_EQ(Placements(*grid), c.expected) << c.name;
    }
}

TEST_F(LayoutTest, AnInactiveChildTakesNoCell) {
    Grid* grid = MakeGrid(3);
    grid->transform()->GetChild(0)->gameObject()->SetActive(false);
    StepFrames();
    EXPECT_EQ(Placements(*grid), (std::vector<Vector2>{{0, 0}, {110, 0}}));
}

TEST_F(LayoutTest, TheCanvasScalerSizesTheCanvasAndHitsFollow) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // The reference is 720 x 1280.
    const Case cases[] = {
        {1440, 2560, 0.0f, 2.0f},       {1080, 1280, 0.0f, 1.5f},
        {1080, 1280, 1.0f, 1.0f},       {1440, 640, 0.5f, 1.0f},  // twice as wide, half as high
        {360, 1280, 0.5f, 0.70710677f},
    };
    for (const Case& c : cases) {
        Restart();
        Screen::SetResolution(c.width, c.height);
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->SetReferenceResolution({720, 1280});
        scaler->SetMatchWidthOrHeight(c.match);
        GameObject* box = Box("Box", nullptr, 100, 100, 50, 50);
        StepFrames();
        std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                           std::to_string(c.match);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << name;
        Vector2 size = RectOf(canvas->gameObject())->rect().size();
        EXPECT_FLOAT_EQ(size.x, c.width / c.scale) << name;
        EXPECT_FLOAT_EQ(size.y, c.height / c.scale) << name;
        // The box covers 100..150 canvas units, which are that times the scale on the screen.
        auto hits = GraphicRaycaster::RaycastAll({125 * c.scale, 125 * c.scale});
        ASSERT_EQ(hits.size(), 1u) << name;
        EXPECT_EQ(hits[0].gameObject.get(), box) << name;
        EXPECT_TRUE(GraphicRaycaster::RaycastAll({95 * c.scale, 125 * c.scale}).empty()) << name;
    }
}

TEST_F(LayoutTest, ACanvasGroupLetsThePointerThroughAndDisablesItsWidgets) {
    GameObject* back = Box("Back", nullptr, 0, 0, 400, 400);
    Record(back);
    GameObject* panel = Box("Panel", nullptr, 0, 0, 200, 200);
    auto* group = panel->AddComponent<CanvasGroup>();
    GameObject* inner = Box("Inner", panel, 0, 0, 100, 100);
    auto* button = inner->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    StepFrames();

    auto front = [] {
        auto hits = GraphicRaycaster::RaycastAll({50, 50});
        return hits.empty() ? std::string() : hits[0].gameObject->name();
    };
    EXPECT_EQ(front(), "Inner");
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);

    group->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1) << "a group that is not interactable disables the widgets below it";
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(TakeJournal().empty()) << "the button still takes the pointer";

    group->SetBlocksRaycasts(false);
    EXPECT_EQ(front(), "Back") << "neither the panel nor its children are hit";
    Tap({50, 50});
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Back:Enter", "Back:Down", "Back:Up",
                                                       "Back:Click", "Back:Exit"}));

    group->SetEnabled(false);
    EXPECT_EQ(front(), "Inner") << "a disabled group changes nothing";
    EXPECT_TRUE(button->IsInteractable());
}

}  // namespace
