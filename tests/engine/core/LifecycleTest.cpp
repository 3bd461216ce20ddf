#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

#include <functional>

using namespace engine;

namespace {

// Records every callback as "<object>.<callback>" so a test can compare whole sequences.
class Probe : public Cloneable<Probe, Behaviour> {
public:
    explicit Probe(std::vector<std::string>* journal) : m_journal(journal) {}

    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onEnable;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable)
            onEnable(*this);
    }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* callback) { m_journal->push_back(gameObject()->name() + "." + callback); }
    std::vector<std::string>* m_journal;
};

using Journal = std::vector<std::string>;
const Journal kFrame = {"FixedUpdate", "Update", "LateUpdate"};

// One frame of callbacks for the named objects, in that order per pass.
Journal Frame(std::initializer_list<const char*> names) {
    Journal result;
    for (const auto& callback : kFrame) {
        for (const char* name : names)
            result.push_back(std::string(name) + "." + callback);
    }
    return result;
}

Journal operator+(Journal a, const Journal& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct LifecycleCase {
    const char* name;
    // Builds objects and steps frames, stepping with the given function.
    std::function<void(Journal&, const std::function<void()>& step)> run;
    Journal expected;
};

// The journal outlives the world: tearing the world down still runs callbacks.
class JournalTest : public testing_support::EngineTest {
protected:
    Journal journal;
};

class LifecycleTest : public JournalTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, CallbackSequence) {
    GetParam().run(journal, [this] { StepFrames(); });
    EXPECT_EQ(journal, GetParam().expected);
}

GameObject* WithProbe(const char* name, Journal& journal, Transform* parent = nullptr) {
    auto* object = GameObject::Create(name, parent);
    object->AddComponent<Probe>(&journal);
    return object;
}

const LifecycleCase kCases[] = {
    {"CreatedActive",
     [](Journal& j, auto& step) {
         WithProbe("a", j);
         step();
         step();
     },
     Journal{"a.Awake", "a.OnEnable", "a.Start"} + Frame({"a"}) + Frame({"a"})},

    {"CreatedInactiveThenActivated",
     [](Journal& j, auto& step) {
         auto* a = GameObject::Create("a");
         a->SetActive(false);
         a->AddComponent<Probe>(&j);
         step();
         j.push_back("--");
         a->SetActive(true);
         step();
     },
     Journal{"--", "a.Awake", "a.OnEnable", "a.Start"} + Frame({"a"})},

    {"EnableToggling",
     [](Journal& j, auto& step) {
         auto* probe = WithProbe("a", j)->GetComponent<Probe>();
         step();
         probe->SetEnabled(false);
         step();
         probe->SetEnabled(true);
         step();
     },
     Journal{"a.Awake", "a.OnEnable", "a.Start"} + Frame({"a"}) +
         Journal{"a.OnDisable", "a.OnEnable"} + Frame({"a"})},

    {"DisabledBeforeStartStartsWhenEnabled",
     [](Journal& j, auto& step) {
         auto* probe = WithProbe("a", j)->GetComponent<Probe>();
         probe->SetEnabled(false);
         step();
         probe->SetEnabled(true);
         step();
     },
     Journal{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start"} + Frame({"a"})},

    {"AddedDisabledOnActiveObjectAwakesOnly",
     [](Journal& j, auto& step) {
         auto* a = GameObject::Create("a");
         a->SetActive(false);
         a->AddComponent<Probe>(&j)->SetEnabled(false);
         a->SetActive(true);
         step();
     },
     Journal{"a.Awake"}},

    {"ActivatingInactiveParentWakesChildrenInOrder",
     [](Journal& j, auto& step) {
         auto* parent = GameObject::Create("p");
         parent->SetActive(false);
         parent->AddComponent<Probe>(&j);
         WithProbe("c1", j, parent->transform());
         auto* c2 = WithProbe("c2", j, parent->transform());
         WithProbe("g", j, c2->transform());
         step();
         parent->SetActive(true);
         step();
     },
     Journal{"p.Awake", "p.OnEnable", "c1.Awake", "c1.OnEnable", "c2.Awake", "c2.OnEnable",
             "g.Awake", "g.OnEnable", "p.Start", "c1.Start", "c2.Start", "g.Start"} +
         Frame({"p", "c1", "c2", "g"})},

    {"InactiveChildStaysAsleepWhenParentActivates",
     [](Journal& j, auto& step) {
         auto* parent = GameObject::Create("p");
         parent->SetActive(false);
         WithProbe("c", j, parent->transform())->SetActive(false);
         parent->SetActive(true);
         step();
     },
     Journal{}},

    {"DeactivatingTheParentFromAChildStopsTheActivation",
     [](Journal& j, auto& step) {
         auto* parent = GameObject::Create("p");
         parent->SetActive(false);
         parent->AddComponent<Probe>(&j);
         auto* c1 = WithProbe("c1", j, parent->transform());
         WithProbe("g", j, c1->transform());
         WithProbe("c2", j, parent->transform());
         c1->GetComponent<Probe>()->onEnable = [parent](Probe&) { parent->SetActive(false); };
         parent->SetActive(true);
         step();
     },
     Journal{"p.Awake", "p.OnEnable", "c1.Awake", "c1.OnEnable", "p.OnDisable", "c1.OnDisable"}},

    {"DestroyParentWithChildren",
     [](Journal& j, auto& step) {
         auto* parent = WithProbe("p", j);
         auto* child = WithProbe("c", j, parent->transform());
         WithProbe("g", j, child->transform());
         step();
         j.push_back("--");
         Object::Destroy(parent);
         j.push_back("requested");
         step();
     },
     Journal{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "g.Awake", "g.OnEnable", "p.Start",
             "c.Start", "g.Start"} +
         Frame({"p", "c", "g"}) + Journal{"--", "requested"} + Frame({"p", "c", "g"}) +
         Journal{"p.OnDisable", "c.OnDisable", "g.OnDisable", "g.OnDestroy", "c.OnDestroy",
                 "p.OnDestroy"}},

    {"DestroyInsideUpdateTakesEffectAtEndOfFrame",
     [](Journal& j, auto& step) {
         auto* a = WithProbe("a", j);
         WithProbe("b", j);
         a->GetComponent<Probe>()->onUpdate = [](Probe& self) {
             Object::Destroy(self.gameObject());
         };
         step();
         step();
     },
     Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start"} +
         Frame({"a", "b"}) + Journal{"a.OnDisable", "a.OnDestroy"} + Frame({"b"})},

    {"DestroyedComponentLeavesItsObject",
     [](Journal& j, auto& step) {
         auto* a = WithProbe("a", j);
         step();
         Object::Destroy(a->GetComponent<Probe>());
         Object::Destroy(a->GetComponent<Probe>());  // a second request changes nothing
         step();
         step();
     },
     Journal{"a.Awake", "a.OnEnable", "a.Start"} + Frame({"a"}) + Frame({"a"}) +
         Journal{"a.OnDisable", "a.OnDestroy"}},

    {"ComponentAddedDuringUpdateStartsNextFrame",
     [](Journal& j, auto& step) {
         auto* a = WithProbe("a", j);
         a->GetComponent<Probe>()->onUpdate = [&j](Probe& self) {
             self.onUpdate = nullptr;
             WithProbe("n", j);
         };
         step();
         step();
     },
     Journal{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "n.Awake",
             "n.OnEnable", "a.LateUpdate", "n.Start"} +
         Frame({"a", "n"})},

    {"InstantiateInactiveTemplateThenActivate",
     [](Journal& j, auto& step) {
         auto* templ = GameObject::CreateIn(SceneManager::TemplateStore(), "t");
         templ->AddComponent<Probe>(&j);
         WithProbe("tc", j, templ->transform());
         templ->SetActive(false);
         auto* copy = GameObject::Instantiate(*templ);
         step();
         j.push_back("--");
         copy->SetActive(true);
         step();
     },
     Journal{"--", "t(Clone).Awake", "t(Clone).OnEnable", "tc.Awake", "tc.OnEnable",
             "t(Clone).Start", "tc.Start"} +
         Frame({"t(Clone)", "tc"})},

    {"TemplatesStayDormant",
     [](Journal& j, auto& step) {
         auto* templ = GameObject::CreateIn(SceneManager::TemplateStore(), "t");
         templ->AddComponent<Probe>(&j);
         step();
         GameObject::Instantiate(*templ);
         step();
     },
     Journal{"t(Clone).Awake", "t(Clone).OnEnable", "t(Clone).Start"} + Frame({"t(Clone)"})},

    {"ApplicationEventsReachEnabledComponents",
     [](Journal& j, auto& step) {
         WithProbe("a", j);
         WithProbe("b", j)->GetComponent<Probe>()->SetEnabled(false);
         step();
         World::Current().SetApplicationFocus(false);
         World::Current().SetApplicationPause(true);
         World::Current().Shutdown();
     },
     Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "b.OnDisable", "a.Start"} +
         Frame({"a"}) +
         Journal{"a.Focus(false)", "a.Pause(true)", "a.Quit", "a.OnDisable", "a.OnDestroy",
                 "b.OnDestroy"}},

    {"ReparentingUnderInactiveParentDisables",
     [](Journal& j, auto& step) {
         auto* inactive = GameObject::Create("off");
         inactive->SetActive(false);
         auto* a = WithProbe("a", j);
         step();
         a->transform()->SetParent(inactive->transform());
         step();
         a->transform()->SetParent(nullptr);
         step();
     },
     Journal{"a.Awake", "a.OnEnable", "a.Start"} + Frame({"a"}) +
         Journal{"a.OnDisable", "a.OnEnable"} + Frame({"a"})},
};

INSTANTIATE_TEST_SUITE_P(Table, LifecycleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A chain of objects far deeper than the call stack could take recursively, each a unit above
// its parent: made, moved, searched, copied, toggled and destroyed, with the callbacks of the
// probes at its two ends in their usual order.
class DeepHierarchy : public JournalTest {
protected:
    static constexpr int kDepth = 100000;
};

TEST_F(DeepHierarchy, AHundredThousandDeepChainLivesAndDies) {
    GameObject* root = WithProbe("root", journal);
    Transform* tip = root->transform();
    for (int i = 1; i < kDepth; ++i) {
        tip = GameObject::Create("link", tip)->transform();
        tip->SetLocalPosition({0, 1, 0});
    }
    GameObject* leaf = WithProbe("leaf", journal, tip);
    StepFrames();
    EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "leaf.Awake", "leaf.OnEnable",
                                "root.Start", "leaf.Start"} +
                        Frame({"root", "leaf"})));

    EXPECT_EQ(leaf->transform()->root(), root->transform());
    EXPECT_FLOAT_EQ(leaf->transform()->position().y, kDepth - 1);
    EXPECT_EQ(leaf->transform()->lossyScale(), Vector3::one());
    EXPECT_EQ(Object::Find("leaf"), leaf);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);

    journal.clear();
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(Object::Find("leaf"), nullptr);
    EXPECT_TRUE(root->GetComponentsInChildren<Probe>().empty());
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    root->SetActive(true);
    EXPECT_EQ(journal,
              (Journal{"root.OnDisable", "leaf.OnDisable", "root.OnEnable", "leaf.OnEnable"}));

    journal.clear();
    root->SetName("original");
    GameObject* copy = GameObject::Instantiate(*root);
    EXPECT_EQ(copy->GetComponentsInChildren<Probe>().size(), 2u);
    EXPECT_EQ(journal, (Journal{"original(Clone).Awake", "original(Clone).OnEnable", "leaf.Awake",
                                "leaf.OnEnable"}));

    journal.clear();
    Object::Destroy(root);
    StepFrames();
    EXPECT_EQ(journal, (Journal{"original(Clone).Start", "leaf.Start"} +
                        Frame({"original", "leaf", "original(Clone)", "leaf"}) +
                        Journal{"original.OnDisable", "leaf.OnDisable", "leaf.OnDestroy",
                                "original.OnDestroy"}));

    // The copy goes with the scene, children first.
    journal.clear();
    world().Shutdown();
    EXPECT_EQ(journal, (Journal{"original(Clone).Quit", "leaf.Quit", "original(Clone).OnDisable",
                                "leaf.OnDisable", "leaf.OnDestroy", "original(Clone).OnDestroy"}));
}

class CallbackFailures : public JournalTest {};

class Thrower : public Cloneable<Thrower, Behaviour> {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(CallbackFailures, ThrowingUpdateIsLoggedAndOthersGoOn) {
    GameObject::Create("bad")->AddComponent<Thrower>();
    WithProbe("good", journal);
    StepFrames(2);
    EXPECT_EQ(CountLog(LogType::Exception, "Update of 'bad' threw: boom"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.Update"), 2);
}

}  // namespace
