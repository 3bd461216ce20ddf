#include "ComponentsTest.h"
#include "components/LuaUpdateComponent.h"
#include "components/ReferenceContainer.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"

#include <algorithm>

using engine::GameObject;
using engine::LogType;
using testing_support::ComponentsTest;

namespace {

using Calls = std::vector<std::string>;

class LuaComponentTest : public ComponentsTest {};

TEST_F(LuaComponentTest, TheInstanceSeesAwakeOnEnableStartThenAnUpdateEveryFrame) {
    auto* updated = Make<LuaUpdateComponent>("Recorder", "u");
    auto* plain = Make<LuaComponent>("Recorder", "p");
    EXPECT_EQ(Journal(), (Calls{"u:Awake", "u:OnEnable", "p:Awake", "p:OnEnable"}));

    ClearJournal();
    StepFrames(2, 0.25);
    EXPECT_EQ(Journal(), (Calls{"u:Start", "p:Start", "u:Update", "u:Update"}))
        << "a plain LuaComponent is never called per frame";
    EXPECT_DOUBLE_EQ(Eval<double>(updated, "self.elapsed"), 0.5) << "the scaled frame delta";

    // Start once only; OnDisable and OnEnable every time.
    ClearJournal();
    for (int i = 0; i < 2; ++i) {
        plain->gameObject()->SetActive(false);
        plain->gameObject()->SetActive(true);
        StepFrames(1);
    }
    EXPECT_EQ(Journal(), (Calls{"p:OnDisable", "p:OnEnable", "u:Update", "p:OnDisable",
                                "p:OnEnable", "u:Update"}));

    // Destroyed, the instance hears OnDestroy at the end of that frame and nothing after it.
    ClearJournal();
    engine::Object::Destroy(updated->gameObject());
    StepFrames(2);
    EXPECT_EQ(Journal(), (Calls{"u:Update", "u:OnDisable", "u:OnDestroy"}));
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(LuaComponentTest, ConfiguredValuesReachTheInstanceLaterEntriesWinning) {
    auto* text = GameObject::Create("Title");
    auto* button = GameObject::Create("Close");
    auto* parts = GameObject::Create("Parts")->AddComponent<ReferenceContainer>();
    parts->IsNeedSetValueToLua = true;
    parts->m_objectReference = {{"closeButton", button}, {"shared", text}};
    auto* lookup = GameObject::Create("Lookup")->AddComponent<ReferenceContainer>();

    auto* component = Make<LuaComponent>("Recorder", "c", [&](LuaComponent& c) {
        c.m_objectReference = {{"title", text},
                               {"parts", parts},
                               {"lookup", lookup},
                               {"shared", button},
                               {"title", button}};
        c.m_strings.push_back({"shared", "text wins over the references"});
        c.m_assetReferences = {{"label", engine::AssetReference("guid-1")}};
    });

    struct Case {
        const char* expression;
        bool expected;
    };
    const Case cases[] = {
        {"self.closeButton.name == 'Close'", true},
        {"self.parts == nil", true},   // a container for Lua is flattened, not stored itself
        {"self.lookup ~= nil", true},  // any other container is stored as a value
        {"self.title.name == 'Close'", true},
        {"self.shared == 'text wins over the references'", true},
        {"self.label.guid == 'guid-1'", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval<bool>(component, c.expression), c.expected) << c.expression;
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(LuaComponentTest, SetValueForNameChangesTheFirstEntryOfThatNameAndTheTable) {
    auto* first = GameObject::Create("first");
    auto* second = GameObject::Create("second");
    auto* component = Make<LuaComponent>("Recorder", "c", [&](LuaComponent& c) {
        c.m_objectReference = {{"target", first}, {"target", first}};
        c.m_strings.push_back({"caption", "old"});
        c.m_assetReferences = {{"icon", engine::AssetReference("a")}};
    });

    component->SetValueForName("caption", std::string("new"));
    component->SetValueForName("target", second);
    component->SetValueForName("icon", std::string("a text is no asset reference"));
    component->SetValueForName("unknown", std::string("never added"));

    EXPECT_EQ(component->m_strings.back().value, "new");
    EXPECT_EQ(component->m_objectReference[0].value.get(), second);
    EXPECT_EQ(component->m_objectReference[1].value.get(), first) << "the first entry only";
    EXPECT_TRUE(component->m_assetReferences[0].value.guid.empty());
    EXPECT_TRUE(Eval<bool>(component, "self.caption == 'new' and self.target.name == 'second'"));
    EXPECT_TRUE(Eval<bool>(component, "self.icon.guid == '' and self.unknown == nil"));
    EXPECT_EQ(component->m_strings.size(), 2u);
}

TEST_F(LuaComponentTest, CallReachesOnlyMethodsTheInstanceHas) {
    auto* component = Make<LuaComponent>("Recorder", "c");
    ClearJournal();
    component->Call("Click");
    component->Call("NoSuchMethod");
    EXPECT_EQ(Journal(), (Calls{"c:Click"}));
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

// One failing instance method is one error line with its traceback; the others are called.
TEST_F(LuaComponentTest, ARaisingMethodDoesNotStopTheOtherComponents) {
    Make<LuaUpdateComponent>("Broken", "broken");
    Make<LuaUpdateComponent>("Recorder", "after");
    Make<LuaUpdateComponent>("Quiet", "quiet");
    StepFrames(3);
    EXPECT_EQ(std::ranges::count(Journal(), "after:Update"), 3);
    for (const char* method : {"Awake", "OnEnable", "Start"})
        EXPECT_EQ(CountLog(LogType::Error, std::string("broken ") + method), 1) << method;
    EXPECT_EQ(CountLog(LogType::Error, "broken Update"), 3);
    for (const auto& e : log()) {
        if (e.type == LogType::Error) {
            EXPECT_NE((e.message + e.stackTrace).find("stack traceback"), std::string::npos);
        }
    }
    EXPECT_EQ(CountLog(LogType::Error), 6) << "nothing logged for what Quiet does not define";
}

TEST_F(LuaComponentTest, AMissingClassNameIsReportedAndNoInstanceIsMade) {
    auto* component = Make<LuaComponent>("", "nameless");
    EXPECT_EQ(CountLog(LogType::Error, "lua type is not specified on nameless (LuaComponent)"), 1);
    EXPECT_FALSE(component->GetLuaTable());
    EXPECT_EQ(CountLog(LogType::Error, "lua type is not specified"), 2) << "tried again";

    Make<LuaComponent>("NoSuchClass", "unknown");
    EXPECT_EQ(CountLog(LogType::Error, "made no NoSuchClass instance"), 1);
}

// The host's teardown disposes every Lua component, whether active or not, before LuaDestroy;
// destroying a disposed component later reaches Lua no more.
TEST_F(LuaComponentTest, TeardownDisposesEveryInstanceOnceBeforeLuaDestroy) {
    auto* active = Make<LuaUpdateComponent>("Recorder", "active");
    auto* inactive = Make<LuaComponent>("Recorder", "inactive");
    inactive->gameObject()->SetActive(false);
    auto* disabled = Make<LuaComponent>("Recorder", "disabled");
    disabled->SetEnabled(false);
    auto* dormant = Make<LuaComponent>("Recorder", "dormant", {}, false);
    StepFrames(1);

    ClearJournal();
    host->SetEnabled(false);
    auto journal = Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "LuaDestroy");
    journal.pop_back();
    std::ranges::sort(journal);
    EXPECT_EQ(journal, (Calls{"active:OnDestroy", "disabled:OnDestroy", "inactive:OnDestroy"}))
        << "the dormant one never made an instance";

    ClearJournal();
    for (LuaComponent* component :
         {static_cast<LuaComponent*>(active), inactive, disabled, dormant})
        engine::Object::DestroyImmediate(component->gameObject());
    StepFrames(1);
    EXPECT_EQ(Journal(), Calls{}) << "no second OnDestroy, no Update after the teardown";
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

// A window template carries its components with their configured fields; the instance of the
// window's copy gets those values, its references pointing into the copy.
TEST_F(LuaComponentTest, AWindowTemplateComponentGetsItsConfiguredValues) {
    lua().Run(R"(
        AddressableLoader():LoadPrefab("Prefabs/Components/ShopPanel.prefab", nil, nil,
                                       Vector3(0, 0, 0), Quaternion.identity,
                                       function(go) window = go end)
    )");
    ASSERT_TRUE(StepUntil([this] { return lua().Run<bool>("return window ~= nil").value; }));
    auto* window = lua().GetGlobal<GameObject*>("window");
    ASSERT_NE(window, nullptr);
    auto* component = window->GetComponent<LuaUpdateComponent>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->type(), "Recorder");

    EXPECT_TRUE(Eval<bool>(component, "self.label == 'shop' and self.parts == nil"));
    EXPECT_TRUE(Eval<bool>(
        component, "self.closeButton.transform.parent.parent == self.gameObject.transform"));
    EXPECT_EQ(Eval<engine::Object*>(component, "self.title"),
              window->transform()->Find("Title")->gameObject()->GetComponent<engine::Text>())
        << "the copy's label, not the template's";
    EXPECT_FALSE(Eval<std::string>(component, "self.greeting.guid").empty());
    auto updates = std::ranges::count(Journal(), "shop:Update");
    StepFrames(1);
    EXPECT_EQ(std::ranges::count(Journal(), "shop:Update"), updates + 1);
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

}  // namespace
