#include "WidgetsTest.h"
#include "components/GButton.h"
#include "components/GToggleGroup.h"
#include "components/LuaEventTrigger.h"

#include <algorithm>

using engine::GameObject;
using engine::LogType;

namespace {

using Calls = std::vector<std::string>;

// The fixture's tab bar template: a GToggleGroup over Tab1, a Divider without a toggle, Tab2
// and Tab3, then a Close GButton and a Handle LuaEventTrigger, all configured in the template.
class GToggleGroupTest : public testing_support::WidgetsTest {
protected:
    // A copy of the template; `script` runs over its group (as `group`) when the copy awakes,
    // before its first frame, as a window's script would.
    GameObject* LoadTabBar(const std::string& script = "") {
        lua().SetGlobal("script", script);
        lua().Run(R"(
            bar = nil
            function scripted(self)
                group = self.group
                group.OnToggleChanged = function(index) record("tab " .. index) end
                load(script)()
            end
            AddressableLoader():LoadPrefab("Prefabs/Components/TabBar.prefab", nil, nil,
                                           Vector3(0, 0, 0), Quaternion.identity,
                                           function(go) bar = go end)
        )");
        EXPECT_TRUE(StepUntil([this] { return lua().Run<bool>("return bar ~= nil").value; }));
        return lua().GetGlobal<GameObject*>("bar");
    }
    engine::Toggle* Tab(GameObject* bar, const char* name) {
        return bar->transform()->Find(name)->gameObject()->GetComponent<engine::Toggle>();
    }
};

// SetIndex before the first frame selects that tab on it; with notification the scripts hear
// its position once and the switch sound plays, without neither.
TEST_F(GToggleGroupTest, SetIndexBeforeTheFirstFrameSelectsTheTabOnIt) {
    struct Case {
        bool ignoreOnValueChanged;
        Calls calls;
    };
    const Case cases[] = {
        {false, {"tab 2", "AudioManager.PlayEffect:switch_tab"}},
        {true, {}},
    };
    for (const auto& c : cases) {
        ClearJournal();
        GameObject* bar = LoadTabBar(std::string("group:SetIndex(2, ") +
                                     (c.ignoreOnValueChanged ? "true" : "false") + ")");
        StepFrames(1);
        EXPECT_TRUE(Tab(bar, "Tab2")->isOn()) << "the Divider is no position";
        EXPECT_FALSE(Tab(bar, "Tab1")->isOn());
        auto calls = Journal();
        std::erase_if(calls, [](const std::string& e) { return e.starts_with("close:"); });
        EXPECT_EQ(calls, c.calls);
        engine::Object::DestroyImmediate(bar);
    }
}

// After the first frame: a tap on a tab reports its position once, also after a second
// Refresh; a position out of range is a warning and changes nothing.
TEST_F(GToggleGroupTest, EachTabReportsOnceAndOutOfRangePositionsAreIgnored) {
    GameObject* bar = LoadTabBar();
    StepFrames(1);
    lua().Run("group:Refresh()");
    ClearJournal();
    lua().Run("group:SetIndex(3, false)");
    EXPECT_EQ(Journal(), (Calls{"tab 3", "AudioManager.PlayEffect:switch_tab"}));

    ClearJournal();
    for (int index : {0, 4, -1})
        lua().Run("group:SetIndex(" + std::to_string(index) + ", false)");
    EXPECT_TRUE(Tab(bar, "Tab3")->isOn());
    EXPECT_EQ(Journal(), Calls{});
    EXPECT_EQ(CountLog(LogType::Warning, "no tab at position"), 3);
}

// The template carries the widgets' configured fields, and the host's teardown drops every
// trigger's callbacks (the template's own, and an inactive one's) before LuaDestroy.
TEST_F(GToggleGroupTest, TemplatesCarryTheWidgetsAndTeardownDropsEveryTriggersCallbacks) {
    GameObject* bar = LoadTabBar();
    auto* close = bar->transform()->Find("Close")->gameObject()->GetComponent<GButton>();
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->m_clickIntervalCD, 0.1f);
    EXPECT_EQ(close->m_luaComponent->type(), "Recorder");
    EXPECT_EQ(close->m_disabledNode->transform()->parent(), close->transform())
        << "a reference into the copy";
    auto* handle = bar->transform()->Find("Handle")->gameObject()->GetComponent<LuaEventTrigger>();
    ASSERT_NE(handle, nullptr);
    EXPECT_FLOAT_EQ(handle->longPressMinTime, 0.75f);
    EXPECT_FALSE(handle->SwallowEvents());

    auto triggers = engine::Object::FindObjectsOfTypeAll<LuaEventTrigger>();
    ASSERT_EQ(triggers.size(), 2u) << "the copy's and the template's";
    handle->gameObject()->SetActive(false);
    lua().SetGlobal("triggers", triggers);
    lua().Run(R"(
        for _, t in ipairs(triggers) do t.OnLuaPointerClick = function() end end
        function onLuaDestroy()
            for _, t in ipairs(triggers) do record(tostring(t.OnLuaPointerClick)) end
        end
    )");
    ClearJournal();
    host->SetEnabled(false);
    EXPECT_EQ(Journal(), (Calls{"close:OnDestroy", "nil", "nil", "LuaDestroy"}));
    EXPECT_TRUE(std::ranges::none_of(
        triggers, [](LuaEventTrigger* t) { return static_cast<bool>(t->OnLuaPointerClick); }));
}

}  // namespace
