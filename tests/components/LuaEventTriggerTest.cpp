#include "WidgetsTest.h"
#include "components/LuaEventTrigger.h"
#include "engine/ui/ScrollRect.h"

using engine::Input;
using engine::LogType;
using engine::Vector2;

namespace {

using Calls = std::vector<std::string>;

// Every callback of the trigger `t` records its name.
constexpr const char* kRecordAll = R"(
    for _, name in ipairs({ "BeginDrag", "Drag", "EndDrag", "PointerClick", "PointerDown",
                            "PointerExit", "PointerUp", "BeginLongPress", "Scroll" }) do
        t["OnLua" .. name] = function(eventData) record(name) end
    end
)";

class LuaEventTriggerTest : public testing_support::WidgetsTest {
protected:
    // A trigger on a box at (100, 100, 200, 200), every callback recording.
    LuaEventTrigger* Trigger(engine::GameObject* parent = nullptr) {
        auto* trigger = Box("Trigger", parent, 100, 100, 200, 200)->AddComponent<LuaEventTrigger>();
        RunWith("t", trigger, kRecordAll);
        return trigger;
    }
    static constexpr Vector2 kInside{150, 150};
    static constexpr Vector2 kOutside{500, 500};
};

// The long press fires on the first frame held more than 0.5 s (0.5 s exactly is not enough),
// once, and suppresses the click of its release; the next tap clicks again.
TEST_F(LuaEventTriggerTest, ALongPressFiresAfterMoreThanItsTimeAndSuppressesTheClick) {
    Trigger();
    Input::PressPointer(kInside);
    Frames(1);  // the press, at time t
    Frames(4);  // t + 0.5
    EXPECT_EQ(Journal(), Calls{"PointerDown"});
    Frames(1);  // t + 0.625
    Frames(4);
    EXPECT_EQ(Journal(), (Calls{"PointerDown", "BeginLongPress"})) << "once per press";

    ClearJournal();
    Input::ReleasePointer(kInside);
    Frames(1);
    EXPECT_EQ(Journal(), (Calls{"PointerUp", "PointerExit"})) << "a long press gives no click";
    ClearJournal();
    Tap(kInside);
    EXPECT_EQ(Journal(), (Calls{"PointerDown", "PointerUp", "PointerClick", "PointerExit"}));
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

// What breaks a press on its way to a long press: sliding off the object, a second finger,
// BreakLongPress.
TEST_F(LuaEventTriggerTest, SlidingOffASecondFingerOrBreakLongPressPreventsTheLongPress) {
    struct Case {
        const char* name;
        std::function<void(LuaEventTrigger&)> during;
    };
    const Case cases[] = {
        {"slid off",
         [](LuaEventTrigger&) {
             Input::MovePointer({500, 500});
         }},
        {"second finger", [](LuaEventTrigger&) { Input::SetTouchCount(2); }},
        {"BreakLongPress", [this](LuaEventTrigger& t) { RunWith("t", &t, "t:BreakLongPress()"); }},
    };
    for (const auto& c : cases) {
        auto* trigger = Trigger();
        Input::SetTouchCount(1);
        Input::PressPointer(kInside);
        Frames(1);
        c.during(*trigger);
        Frames(8);
        Input::SetTouchCount(1);
        Input::ReleasePointer(kOutside);
        Frames(1);
        EXPECT_EQ(std::ranges::count(Journal(), "BeginLongPress"), 0) << c.name;
        ClearJournal();
        engine::Object::DestroyImmediate(trigger->gameObject());
    }
}

// With more than one finger down the press, release and click are ignored unless multi-touch
// is supported; the wheel never is.
TEST_F(LuaEventTriggerTest, TheMultiTouchGateIgnoresAllButTheWheel) {
    auto* trigger = Trigger();
    Input::SetTouchCount(2);
    Tap(kInside);
    Input::Scroll(kInside, {0, 1});
    Frames(1);
    EXPECT_EQ(Journal(), Calls{"Scroll"});
    EXPECT_FALSE(trigger->isPointerDown) << "no state change either";

    ClearJournal();
    trigger->_isSupportMultiTouch = true;
    Tap(kInside);
    EXPECT_EQ(Journal(), (Calls{"PointerDown", "PointerUp", "PointerClick", "PointerExit"}));
}

// An event without a callback is swallowed, or with swallowing off handed on to the next
// object under the pointer, through that object's own dispatch.
TEST_F(LuaEventTriggerTest, AnEventWithoutACallbackIsSwallowedOrHandedOnToTheNextObject) {
    struct Case {
        const char* name;
        bool swallow;
        std::string script;  // over the trigger `t`
        Calls behind;
        Calls callbacks;
    };
    const Case cases[] = {
        {"swallowed", true, "", {}, {}},
        {"handed on", false, "", {"Behind:Down", "Behind:Up", "Behind:Click"}, {}},
        {"click taken",
         false,
         "t.OnLuaPointerClick = function() record('click') end",
         {"Behind:Down", "Behind:Up"},
         {"click"}},
        {"cleared, swallowed", true, std::string(kRecordAll) + "t:ClearLuaEvent()", {}, {}},
    };
    for (const auto& c : cases) {
        auto* behind = Box("Behind", nullptr, 0, 0, 400, 400);
        Record(behind);
        auto* trigger = Box("Front", nullptr, 100, 100, 200, 200)->AddComponent<LuaEventTrigger>();
        trigger->SetSwallowEvents(c.swallow);
        RunWith("t", trigger, c.script);
        TakeJournal();
        Tap(kInside);
        auto received = TakeJournal();
        std::erase_if(received, [](const std::string& e) {
            return e.ends_with("Enter") || e.ends_with("Exit");
        });
        EXPECT_EQ(received, c.behind) << c.name;
        EXPECT_EQ(Journal(), c.callbacks) << c.name;
        ClearJournal();
        engine::Object::DestroyImmediate(behind);
        engine::Object::DestroyImmediate(trigger->gameObject());
    }
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

// A trigger on a parent whose own graphic is no raycast target, its child frontmost: the
// event it hands on starts at the child, whose dispatch would lead back to the trigger. It
// reaches neither the trigger again nor anything above it, and the tap ends.
TEST_F(LuaEventTriggerTest, AnEventHandedOnNeverComesBackToTheTriggerThroughItsChild) {
    auto* panel = Box("Panel", nullptr, 0, 0, 400, 400);
    Record(panel);
    auto* trigger = Box("Parent", panel, 50, 50, 300, 300)->AddComponent<LuaEventTrigger>();
    trigger->GetComponent<engine::Image>()->SetRaycastTarget(false);
    trigger->SetSwallowEvents(false);
    Box("Child", trigger->gameObject(), 50, 50, 100, 100);
    lua().SetGlobal("t", trigger);
    lua().Run("t.OnLuaPointerDown = function() record('down') end");
    TakeJournal();

    Tap(kInside);
    auto received = TakeJournal();
    std::erase_if(received,
                  [](const std::string& e) { return e.ends_with("Enter") || e.ends_with("Exit"); });
    EXPECT_EQ(received, Calls{}) << "nothing above the trigger gets what it handed on";
    EXPECT_EQ(Journal(), Calls{"down"}) << "the press reached the trigger once";
}

// Drag events go to the callback and, with swallowing off, also to the scroll view; without a
// callback and swallowing on, to neither.
TEST_F(LuaEventTriggerTest, DragsReachTheScrollViewOnlyWhenNotSwallowed) {
    struct Case {
        const char* name;
        bool swallow;
        bool callback;
        bool scrolled;
    };
    const Case cases[] = {
        {"callback, not swallowing", false, true, true},
        {"no callback, swallowing", true, false, false},
    };
    for (const auto& c : cases) {
        auto* view = Box("View", nullptr, 400, 400, 300, 300)->AddComponent<engine::ScrollRect>();
        auto* content = RectOf(Box("Content", view->gameObject(), 0, 0, 300, 600));
        view->SetContent(content);
        auto* trigger = Box("Item", nullptr, 100, 100, 200, 200)->AddComponent<LuaEventTrigger>();
        trigger->Scroll = view;
        trigger->SetSwallowEvents(c.swallow);
        if (c.callback)
            RunWith("t", trigger, "t.OnLuaDrag = function() record('drag') end");
        Vector2 start = content->anchoredPosition();

        Press(kInside);
        Move({150, 200});  // past the threshold: the drag begins here
        Move({150, 250});
        Release({150, 250});
        EXPECT_EQ(Journal(), c.callback ? (Calls{"drag", "drag"}) : Calls{}) << c.name;
        EXPECT_EQ(content->anchoredPosition() != start, c.scrolled) << c.name;
        ClearJournal();
        engine::Object::DestroyImmediate(view->gameObject());
        engine::Object::DestroyImmediate(trigger->gameObject());
    }
}

}  // namespace
