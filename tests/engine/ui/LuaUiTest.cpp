// The user interface as the scripts reach it.
#include "engine/assets/lua_assets.h"
#include "engine/core/lua_core.h"
#include "engine/lua/Lua.h"
#include "engine/math/lua_math.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/UiTest.h"
#include "engine/ui/lua_ui.h"

#include <memory>

using namespace engine;

namespace {

class LuaUiTest : public testing_support::UiTest {
protected:
    void SetUp() override {
        testing_support::UiTest::SetUp();
        lua = std::make_unique<lua::State>();
        RegisterMathApi(*lua);
        RegisterCoreApi(*lua);
        RegisterAssetsApi(*lua);
        RegisterUiApi(*lua);
    }
    void TearDown() override {
        lua.reset();
        testing_support::UiTest::TearDown();
    }
    void Run(const std::string& code) {
        bool ok = static_cast<bool>(lua->Run(code, "test"));
        EXPECT_TRUE(ok) << (log().empty() ? "" : log().back().message);
    }
    std::unique_ptr<lua::State> lua;
};

TEST_F(LuaUiTest, ScriptsSetTextsAndGrids) {
    GameObject* label = NewUiObject("Label", canvas->transform());
    auto* text = label->AddComponent<SdfTextUGUI>();
    auto* grid = label->AddComponent<GridLayoutGroup>();
    lua->SetGlobal("text", text);
    lua->SetGlobal("grid", grid);
    Run(R"lua(
        text.text = "Hello"
        text.alpha = 0.25
        assert(text.font == nil and text.fontSharedMaterial == nil)
        grid.startCorner = GridLayoutCorner.LowerRight
        grid.constraint = GridLayoutConstraint.FixedRowCount
        grid.constraintCount = 0
        local padding = RectOffset()
        padding.left = 4
        grid.padding = padding
        grid.childAlignment = TextAnchor.MiddleCenter
    )lua");
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_FLOAT_EQ(text->color().a, 0.25f);
    EXPECT_EQ(grid->startCorner(), GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ(grid->constraint(), GridLayoutGroup::Constraint::FixedRowCount);
    EXPECT_EQ(grid->constraintCount(), 1) << "at least one line";
    EXPECT_EQ(grid->padding().left, 4);
    EXPECT_EQ(grid->childAlignment(), TextAnchor::MiddleCenter);
}

TEST_F(LuaUiTest, AListFillsThroughAScriptFunctionUntilDisposed) {
    GameObject* viewport = NewUiObject("Viewport", canvas->transform());
    GameObject* content = NewUiObject("Content", viewport->transform());
    GameObject* item = NewUiObject("Item", content->transform());
    auto* view = viewport->AddComponent<RecyclingListView>();
    view->SetContent(RectOf(content));
    view->SetItemTemplate(item);
    lua->SetGlobal("view", static_cast<RecyclingView*>(view));
    Run(R"lua(
        filled = {}
        view:Initialize(4, function(index, item) filled[#filled + 1] = index .. item.name end)
        assert(view.pooledItemCount == 1, "one line of 100 in a view of 100")
        assert(filled[1] == "0Item(Clone)", filled[1])
        view:Dispose()
        view.itemCount = 3
        assert(#filled == 1)
    )lua");
}

}  // namespace
