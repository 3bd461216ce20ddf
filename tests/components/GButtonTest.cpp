#include "WidgetsTest.h"
#include "components/GButton.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Animator.h"

#include <rapidjson/document.h>

using engine::GameObject;
using engine::Input;
using engine::LogType;
using engine::Vector2;

namespace {

using Calls = std::vector<std::string>;

class GButtonTest : public testing_support::WidgetsTest {
protected:
    // A button on a box at (x, 100, 100, 100) whose click calls Click on a `className`
    // instance labelled `label`.
    GButton* MakeButton(const std::string& label, float x = 100,
                        const std::string& className = "Recorder") {
        auto* object = Box(label, nullptr, x, 100, 100, 100);
        auto* instance = Make<LuaComponent>(className, label);
        auto* button = object->AddComponent<GButton>();
        button->m_luaComponent = instance;
        button->m_luaClickMethodName = "Click";
        StepFrames(1);  // its first frame subscribes the click
        ClearJournal();
        return button;
    }
    static constexpr Vector2 kOn{150, 150};
};

// After an accepted click the button ignores clicks for its cooldown, and for 0.2 s at least.
TEST_F(GButtonTest, AClickStartsACooldownOfAtLeastTwoTenthsOfASecond) {
    struct Case {
        float cooldown;
        int framesApart;  // of 0.02 s
        int clicks;
    };
    const Case cases[] = {
        {0.5f, 15, 1},  // 0.3 s apart, the default cooldown
        {0.5f, 30, 2},
        {0.1f, 5, 1},  // 0.1 s apart: a 0.1 s cooldown still holds 0.2 s
        {0.1f, 15, 2},
    };
    for (const auto& c : cases) {
        auto* button = MakeButton("b");
        button->m_clickIntervalCD = c.cooldown;
        Tap(kOn);
        StepFrames(c.framesApart - 1);
        Tap(kOn);
        EXPECT_EQ(std::ranges::count(Journal(), "b:Click"), c.clicks)
            << c.cooldown << " s cooldown, " << c.framesApart << " frames apart";
        ClearJournal();
        engine::Object::DestroyImmediate(button->gameObject());
    }
}

// The sound is played through the scripts' audio module before the click method runs.
TEST_F(GButtonTest, TheSoundPlaysBeforeTheClickMethod) {
    struct Case {
        const char* name;
        std::function<void(GButton&)> configure;
        Calls calls;
    };
    const Case cases[] = {
        {"default sound", [](GButton&) {}, {"AudioManager.PlayEffect:check_box", "b:Click"}},
        {"own sound",
         [](GButton& b) {
             b.m_useDefaultSound = false;
             b.m_soundName = "coin";
         },
         {"AudioManager.PlayEffect:coin", "b:Click"}},
        {"own sound empty", [](GButton& b) { b.m_useDefaultSound = false; }, {"b:Click"}},
        {"sound off", [](GButton& b) { b.m_soundOpen = false; }, {"b:Click"}},
        {"no method",
         [](GButton& b) { b.m_luaClickMethodName.clear(); },
         {"AudioManager.PlayEffect:check_box"}},
    };
    for (const auto& c : cases) {
        auto* button = MakeButton("b");
        c.configure(*button);
        Tap(kOn);
        EXPECT_EQ(Journal(), c.calls) << c.name;
        ClearJournal();
        engine::Object::DestroyImmediate(button->gameObject());
    }
}

// A click method that raises is logged with its traceback, and the other button clicked in
// the same frame still gets its call.
TEST_F(GButtonTest, AFailingClickMethodIsLoggedAndTheOtherButtonsStillClick) {
    MakeButton("broken", 100, "Broken");
    MakeButton("fine", 300);
    for (Vector2 at : {Vector2{150, 150}, Vector2{350, 150}}) {
        Input::PressPointer(at);
        Input::ReleasePointer(at);
    }
    StepFrames(1);
    EXPECT_EQ(std::ranges::count(Journal(), "fine:Click"), 1);
    ASSERT_EQ(CountLog(LogType::Error, "broken Click"), 1);
    auto failure = std::ranges::find_if(
        log(), [](const auto& e) { return e.message.find("broken Click") != std::string::npos; });
    EXPECT_NE(failure->stackTrace.find("stack traceback"), std::string::npos)
        << failure->stackTrace;
}

// Held for a second (inclusive) the button tells the scripts once; releasing ends the long
// press and still clicks.
TEST_F(GButtonTest, ALongPressBeginsAtOneSecondAndItsReleaseStillClicks) {
    auto* button = MakeButton("b");
    button->m_checkLongPress = true;
    button->m_soundOpen = false;
    RunWith("b", button, R"(
        b.OnLongPressBegin = function() record("begin") end
        b.OnLongPressEnd = function() record("end") end
    )");
    Input::PressPointer(kOn);
    Frames(3);  // the press frame counts: 0.375 s held
    Frames(4);  // 0.875 s
    EXPECT_EQ(Journal(), Calls{});
    Frames(1);  // 1.0 s
    Frames(4);
    EXPECT_EQ(Journal(), Calls{"begin"});
    Input::ReleasePointer(kOn);
    Frames(1);
    EXPECT_EQ(Journal(), (Calls{"begin", "end", "b:Click"}));
}

// SetSelected switches the normal and selected nodes, except while the disabled node shows.
TEST_F(GButtonTest, SetSelectedIsIgnoredOnlyWhileTheDisabledNodeShows) {
    struct Case {
        const char* name;
        bool disabledNode;
        bool disabled;
        bool switches;
    };
    const Case cases[] = {
        {"enabled, with a disabled node", true, false, true},
        {"disabled, with a disabled node", true, true, false},
        {"disabled, without a disabled node", false, true, true},
    };
    for (const auto& c : cases) {
        auto* button = MakeButton("b");
        auto* normal = GameObject::Create("normal");
        auto* selected = GameObject::Create("selected");
        selected->SetActive(false);
        button->m_normalNode = normal;
        button->m_selectedNode = selected;
        if (c.disabledNode)
            button->m_disabledNode = GameObject::Create("disabled");
        RunWith("b", button,
                std::string("b:SetDisabled(") + (c.disabled ? "true" : "false") +
                    ") b:SetSelected(true)");
        EXPECT_EQ(selected->activeSelf(), c.switches) << c.name;
        EXPECT_EQ(button->interactable(), !c.disabled) << c.name;
        for (GameObject* node : {normal, selected})
            engine::Object::DestroyImmediate(node);
        engine::Object::DestroyImmediate(button->gameObject());
    }
}

// The template reader's asset look-ups, for a template that names none.
class NoAssets : public engine::ReadContext {
public:
    engine::Object* Asset(const engine::AssetToken&, const engine::AssetRequest&) override {
        return nullptr;
    }
    std::string ContentGuid(const engine::AssetToken&) override { return {}; }
};

// With an animation controller the flag and the one-off play reach it; without one they are
// ignored.
TEST_F(GButtonTest, VibrateReachesTheAnimationControllerWhenThereIsOne) {
    rapidjson::Document document;
    document.Parse(R"({"objects": [{"name": "Shaking", "components": [{"type": "Animator",
        "fields": {"states": ["Idle", "Vibrate"], "parameters": ["Vibrate"]}}]}]})");
    NoAssets context;
    auto roots = engine::TemplateBuilder::Build(document, engine::SceneManager::TemplateStore(),
                                                context, {});
    GameObject* object = GameObject::Instantiate(*roots.at(0));
    auto* animator = object->GetComponent<engine::Animator>();
    auto* button = object->AddComponent<GButton>();
    StepFrames(1);
    ASSERT_TRUE(animator->IsInState("Idle"));
    button->SetVibrate(true);
    EXPECT_TRUE(animator->GetBool("Vibrate"));
    button->PlayVibrateOnce();
    EXPECT_TRUE(animator->IsInState("Vibrate"));

    GButton* plain = MakeButton("plain");
    plain->SetVibrate(true);
    plain->PlayVibrateOnce();
    EXPECT_EQ(CountLog(LogType::Warning), 0);
}

}  // namespace
