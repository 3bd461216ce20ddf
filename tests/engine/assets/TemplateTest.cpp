#include "engine/assets/ComponentTypes.h"
#include "engine/assets/ContentSystem.h"
#include "engine/assets/DataAssetTypes.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "fixtures/ContentDir.h"
#include "fixtures/ContentTest.h"

using namespace engine;
using testing_support::ContentDir;

namespace {

enum class Mode { Off = 0, On = 1, Auto = 2 };

struct Slot {
    std::string name;
    Ref<Object> value;
    static void Describe(RecordFields<Slot>& fields) {
        fields.Field("name", &Slot::name).Field("value", &Slot::value);
    }
};

// A component with a field of every kind templates can hold.
class Probe : public Cloneable<Probe, Behaviour> {
public:
    static void Register() {
        ComponentTypes::Register<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("flag", &Probe::flag)
            .Field("offset", &Probe::offset)
            .Field("size", &Probe::size)
            .Field("tint", &Probe::tint)
            .Field("turn", &Probe::turn)
            .Field("area", &Probe::area)
            .Field("mode", &Probe::mode)
            .Field("target", &Probe::target)
            .Field("anchor", &Probe::anchor)
            .Field("icon", &Probe::icon)
            .Field("script", &Probe::script)
            .Field("later", &Probe::later)
            .Field("slots", &Probe::slots)
            .Field("numbers", &Probe::numbers)
            .Property("doubled", &Probe::SetDoubled);
    }

    void SetDoubled(int value) { doubled = value * 2; }
    void RemapReferences(const ReferenceRemap& remap) override {
        remap.Remap(target);
        remap.Remap(anchor);
        for (auto& slot : slots)
            remap.Remap(slot.value);
    }

    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vector3 offset;
    Vector2 size;
    Color tint;
    Quaternion turn;
    Rect area;
    Mode mode = Mode::Off;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Sprite> icon;
    Ref<TextAsset> script;
    AssetReference later;
    std::vector<Slot> slots;
    std::vector<int> numbers;
    int doubled = 0;
    int awakeCount = 0;
    int countAtAwake = -1;

protected:
    void Awake() override {
        ++awakeCount;
        countAtAwake = count;
    }
};

const char* kWindow = R"({
  "objects": [{
    "id": 1, "name": "Window", "layer": 5,
    "components": [
      {"type": "Transform", "fields": {"localScale": [2, 2, 2]}},
      {"id": 2, "type": "Probe", "fields": {
        "count": 7, "speed": 1.5, "label": "你好", "flag": true, "offset": [1, 2, 3],
        "size": [4, 5], "tint": [1, 0, 0, 0.5], "turn": [0, 0, 0, 1], "area": [1, 2, 3, 4],
        "mode": 2, "target": {"ref": 10}, "anchor": {"ref": 11},
        "icon": {"key": "Assets/UI/icon.png"}, "script": {"guid": "GUID_SCRIPT"},
        "later": {"key": "Assets/Texts/later.txt"},
        "slots": [{"name": "self", "value": {"ref": 1}}, {"name": "probe", "value": {"ref": 2}},
                  {"name": "text", "value": {"key": "Assets/Texts/script.txt"}},
                  {"name": "none", "value": null}],
        "numbers": [3, 1, 2], "doubled": 21}}
    ],
    "children": [
      {"id": 10, "name": "Button", "active": false,
       "components": [{"id": 11, "type": "Transform", "fields": {"localPosition": [0, 5, 0]}}]},
      {"name": "Disabled", "components": [{"type": "Probe", "enabled": false}]}
    ]
  }]
})";

class TemplateTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        Probe::Register();
        dir.Add("Assets/UI/icon.png", AssetType::Texture2D, ContentDir::Png(4, 4, 1, 2, 3));
        dir.Add("Assets/Texts/script.txt", AssetType::TextAsset, "print(1)");
        dir.Add("Assets/Texts/later.txt", AssetType::TextAsset, "loaded on demand");
    }

    std::string Window() const {
        std::string json = kWindow;
        json.replace(json.find("GUID_SCRIPT"), 11, ContentDir::GuidOf("Assets/Texts/script.txt"));
        return json;
    }
    void AddWindow(const std::string& key, const std::string& json) {
        dir.Add(key, AssetType::Prefab, json, {},
                {"Assets/UI/icon.png", "Assets/Texts/script.txt"});
    }

    ContentDir dir;
};

TEST_F(TemplateTest, FieldsOfEveryKindAndReferencesInsideTheTemplate) {
    AddWindow("Assets/Prefabs/Window.prefab", Window());
    dir.WriteCatalog();
    Open(dir.path());

    auto load = Wait(content->LoadAsset<GameObject>("Assets/Prefabs/Window.prefab"));
    ASSERT_TRUE(load.succeeded()) << load.error();
    GameObject* root = load.result().get();
    EXPECT_EQ(root->scene(), &SceneManager::TemplateStore());
    EXPECT_FALSE(root->activeInHierarchy()) << "templates stay dormant";
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->transform()->localScale(), Vector3(2, 2, 2));

    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->awakeCount, 0);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "你好");
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->offset, Vector3(1, 2, 3));
    EXPECT_EQ(probe->size, Vector2(4, 5));
    EXPECT_FLOAT_EQ(probe->tint.a, 0.5f);
    EXPECT_FLOAT_EQ(probe->area.height, 4);
    EXPECT_EQ(probe->mode, Mode::Auto);
    EXPECT_EQ(probe->doubled, 42);
    EXPECT_EQ(probe->numbers, (std::vector<int>{3, 1, 2}));

    Transform* button = root->transform()->Find("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->gameObject()->activeSelf());
    EXPECT_EQ(probe->target.get(), button->gameObject());
    EXPECT_EQ(probe->anchor.get(), button);
    EXPECT_EQ(button->localPosition(), Vector3(0, 5, 0));
    ASSERT_TRUE(probe->icon);
    EXPECT_EQ(probe->icon->texture()->width(), 4);
    ASSERT_TRUE(probe->script);
    EXPECT_EQ(probe->script->text(), "print(1)");
    EXPECT_EQ(probe->later.guid, ContentDir::GuidOf("Assets/Texts/later.txt"));
    ASSERT_EQ(probe->slots.size(), 4u);
    EXPECT_EQ(probe->slots[0].value.get(), root);
    EXPECT_EQ(probe->slots[1].value.get(), probe);
    EXPECT_EQ(probe->slots[2].value.get(), probe->script.get());
    EXPECT_EQ(probe->slots[3].value, nullptr);
    EXPECT_FALSE(root->transform()->Find("Disabled")->GetComponent<Probe>()->enabled());
}

TEST_F(TemplateTest, InstancesArePlacedAndPointIntoThemselves) {
    AddWindow("Assets/Prefabs/Window.prefab", Window());
    dir.WriteCatalog();
    Open(dir.path());
    auto* parent = GameObject::Create("Canvas");
    parent->transform()->SetPosition({10, 0, 0});

    Quaternion turn = Quaternion::Euler(0, 0, 90);
    auto made =
        content->Instantiate("Assets/Prefabs/Window.prefab", {1, 2, 0}, turn, parent->transform());
    EXPECT_FALSE(made.done());
    Wait(made);
    ASSERT_TRUE(made.succeeded()) << made.error();
    GameObject* copy = made.result().get();
    EXPECT_EQ(copy->name(), "Window(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 0)) << "the position is in world space";
    EXPECT_LT(Quaternion::Angle(copy->transform()->rotation(), turn), 0.01f);
    EXPECT_TRUE(copy->activeInHierarchy());

    auto* probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->awakeCount, 1);
    EXPECT_EQ(probe->countAtAwake, 7) << "fields are in place before Awake";
    EXPECT_EQ(probe->target.get(), copy->transform()->Find("Button")->gameObject());
    EXPECT_EQ(probe->slots[0].value.get(), copy);
    EXPECT_EQ(probe->icon.get(), Object::FindObjectsOfTypeAll<Sprite>().front())
        << "assets are shared, not copied";
    EXPECT_EQ(content->instanceCount(), 1);
    EXPECT_TRUE(content->ReleaseInstance(copy));
    StepFrames(1);
    EXPECT_EQ(content->instanceCount(), 0);
    EXPECT_FALSE(content->ReleaseInstance(parent));
}

// Broken templates fail their load with one error line and leave nothing behind.
TEST_F(TemplateTest, MalformedTemplatesFailCleanly) {
    auto object = [](const std::string& inner) { return R"({"objects": [)" + inner + "]}"; };
    auto probe = [&](const std::string& fields) {
        return object(R"({"components": [{"type": "Probe", "fields": {)" + fields + "}}]}");
    };
    std::string deep = R"({"name": "leaf"})";
    for (int i = 0; i < 70; ++i)
        deep = R"({"children": [)" + deep + "]}";
    struct Case {
        std::string json;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"{\"objects\": [", "invalid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"objects": {}})", "\"objects\" must be an array"},
        {object(""), "exactly one root object, not 0"},
        {object("{}, {}"), "exactly one root object, not 2"},
        {object("7"), "objects[0]: an object must be a JSON object"},
        {object(R"({"layer": 40})"), "a layer is from 0 to 31"},
        {object(R"({"components": [{"fields": {}}]})"), "needs \"type\""},
        {object(R"({"components": [{"type": "Transform"}, {"type": "Transform"}]})"),
         "one Transform"},
        {object(R"({"components": [{"type": "Transform", "enabled": false}]})"),
         "cannot be disabled"},
        {probe(R"("count": "seven")"), "fields.count: expected an integer"},
        {probe(R"("count": 1.5)"), "fields.count: expected an integer"},
        {probe(R"("count": 3000000000)"), "integer out of range"},
        {probe(R"("offset": [1, 2])"), "expected [x, y, z]"},
        {probe(R"("label": null)"), "expected a string"},
        {probe(R"("target": {"ref": 99})"), "no object or component with id 99"},
        {probe(R"("target": {"ref": "1"})"), "an integer id"},
        {probe(R"("target": 5)"), "expected {\"ref\": id}, {\"key\""},
        {probe(R"("anchor": {"key": "Assets/UI/icon.png"})"), "expected {\"ref\": id} or null"},
        {probe(R"("slots": [{"name": "x", "value": {"key": "Assets/UI/missing.png"}}])"),
         "which is not in the catalog"},
        {probe(R"("icon": {"key": "Assets/Texts/script.txt"})"), "is a TextAsset, not a Sprite"},
        {probe(R"("script": {"key": "Assets/Texts/later.txt"})"),
         "does not list among its dependencies"},
        {probe(R"("later": {"key": "Assets/Texts/nothing.txt"})"), "not in the catalog"},
        {probe(R"("later": {"guid": "XYZ"})"), "32 lowercase hexadecimal"},
        {object(R"({"id": 1, "children": [{"id": 1}]})"), "id 1 is used twice"},
        {object(
             R"({"id": 1, "components": [{"type": "Probe", "fields": {"anchor": {"ref": 1}}}]})"),
         "refers to an object of another type"},
        {object(deep), "deeper than 64"},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        AddWindow("Assets/Bad/" + std::to_string(i) + ".prefab", cases[i].json);
    dir.WriteCatalog();
    Open(dir.path());

    for (size_t i = 0; i < cases.size(); ++i) {
        std::string key = "Assets/Bad/" + std::to_string(i) + ".prefab";
        auto load = Wait(content->LoadAsset<GameObject>(key));
        EXPECT_EQ(load.status(), AsyncStatus::Failed) << cases[i].json;
        EXPECT_NE(load.error().find(cases[i].reason), std::string::npos)
            << "error '" << load.error() << "' should say " << cases[i].reason;
        EXPECT_EQ(CountLog(LogType::Error, key), 1) << key;
    }
    EXPECT_EQ(SceneManager::TemplateStore().rootCount(), 0) << "nothing half-built is kept";
}

// A data table class of the tests' own.
struct Tally : DataAsset {
    int count = 0;
    static void Describe(RecordFields<Tally>& fields) { fields.Field("count", &Tally::count); }
};

// Content made for a newer host: what this one does not know is warned about once a run per
// type and member and passed over, and the rest loads as it would.
TEST_F(TemplateTest, UnknownMembersAreWarnedAboutOnceARunAndPassedOver) {
    DataAssetTypes::Register<Tally>("Tally");
    const std::string newer = R"({"version": 2, "objects": [{
        "name": "Newer", "tag": "hud",
        "components": [
          {"id": 5, "type": "Glow", "fields": {"radius": 3}},
          {"type": "Probe", "note": "for the editor", "fields": {"count": 7, "glow": 1,
             "target": {"ref": 5}, "slots": [{"name": "a", "value": {"ref": 6}, "weight": 2}]}},
          {"id": 6, "type": "Transform", "fields": {"localPosition": [1, 2, 3]}}]}]})";
    AddWindow("Assets/Prefabs/Newer1.prefab", newer);
    AddWindow("Assets/Prefabs/Newer2.prefab", newer);
    dir.Add("Assets/Scenes/Newer.scene", AssetType::Scene,
            R"({"objects": [{"name": "InScene", "tag": "x",
                "components": [{"type": "Probe", "fields": {"glow": 2, "count": 4}}]}]})");
    dir.Add("Assets/Data/Tally.asset", AssetType::DataAsset,
            R"({"class": "Tally", "schema": 2, "fields": {"count": 3, "bonus": 1}})");
    dir.WriteCatalog();
    Open(dir.path());

    for (const char* key : {"Assets/Prefabs/Newer1.prefab", "Assets/Prefabs/Newer2.prefab"}) {
        auto load = Wait(content->LoadAsset<GameObject>(key));
        ASSERT_TRUE(load.succeeded()) << load.error();
        GameObject* root = load.result().get();
        EXPECT_EQ(root->name(), "Newer");
        auto* probe = root->GetComponent<Probe>();
        ASSERT_NE(probe, nullptr) << "the known component is built";
        EXPECT_EQ(probe->count, 7);
        EXPECT_FALSE(probe->target) << "what refers to a passed-over component reads null";
        ASSERT_EQ(probe->slots.size(), 1u);
        EXPECT_EQ(probe->slots[0].value.get(), root->transform());
        EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 2, 3));
    }
    auto scene = Wait(content->LoadScene("Assets/Scenes/Newer.scene", LoadSceneMode::Single));
    ASSERT_TRUE(scene.succeeded()) << scene.error();
    ASSERT_NE(Object::Find("InScene"), nullptr);
    EXPECT_EQ(Object::Find("InScene")->GetComponent<Probe>()->count, 4);
    auto table = Wait(content->LoadAsset<Tally>("Assets/Data/Tally.asset"));
    ASSERT_TRUE(table.succeeded()) << table.error();
    EXPECT_EQ(table.result()->count, 3);

    const std::vector<std::string> warned = {
        "'Assets/Prefabs/Newer1.prefab' (Assets/Prefabs/Newer1.prefab): version: unknown member "
        "of a window template",
        "objects[0].tag: unknown member of an object",
        "objects[0].components[0]: unknown component type 'Glow'",
        "objects[0].components[1].note: unknown member of a component",
        "objects[0].components[1].fields.glow: 'Probe' has no field of this name",
        "fields.slots[0].weight: unknown field",
        "'Assets/Data/Tally.asset' (Assets/Data/Tally.asset): schema: unknown member of a data "
        "table",
        "fields.bonus: unknown field",
    };
    for (const auto& line : warned)
        EXPECT_EQ(CountLog(LogType::Warning, line), 1) << line;
    EXPECT_EQ(CountLog(LogType::Warning), static_cast<int>(warned.size()))
        << "once per type and member, however many files carry it";
    EXPECT_EQ(CountLog(LogType::Error), 0);

    // The next run says it again.
    Open(dir.path());
    ASSERT_TRUE(Wait(content->LoadAsset<GameObject>("Assets/Prefabs/Newer2.prefab")).succeeded());
    EXPECT_EQ(CountLog(LogType::Warning, "'Probe' has no field of this name"), 2);
}

TEST_F(TemplateTest, ATemplateFailsWhenADependencyFails) {
    AddWindow("Assets/Prefabs/Window.prefab", Window());
    dir.WriteCatalog();
    dir.WriteFile("Assets/UI/icon.png", "damaged");
    Open(dir.path());
    auto load = Wait(content->LoadAsset<GameObject>("Assets/Prefabs/Window.prefab"));
    EXPECT_EQ(load.status(), AsyncStatus::Failed);
    EXPECT_NE(load.error().find("dependency 'Assets/UI/icon.png' failed"), std::string::npos)
        << load.error();
    EXPECT_EQ(CountLog(LogType::Error, "Assets/UI/icon.png"), 2)
        << "its own line, and the window's";
}

class ScenesTest : public TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        dir.Add("Assets/Scenes/Menu.scene", AssetType::Scene,
                R"({"objects": [{"name": "MenuRoot", "components": [{"type": "Probe",
                   "fields": {"icon": {"key": "Assets/UI/icon.png"}, "count": 3}}]},
                   {"name": "Second"}]})",
                {}, {"Assets/UI/icon.png"});
        dir.Add("Assets/Scenes/Broken.scene", AssetType::Scene,
                R"({"objects": [{"name": "Half", "children": [{"layer": 40}]}]})");
        dir.WriteCatalog();
        Open(dir.path());
    }
};

TEST_F(ScenesTest, SingleAndAdditiveLoads) {
    GameObject::Create("OldObject");
    auto menu = Wait(content->LoadScene("Assets/Scenes/Menu.scene", LoadSceneMode::Single));
    ASSERT_TRUE(menu.succeeded()) << menu.error();
    EXPECT_TRUE(menu.result().activated);
    ASSERT_NE(menu.result().scene(), nullptr);
    EXPECT_EQ(menu.result().scene()->name(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene(), menu.result().scene());
    EXPECT_EQ(Object::Find("OldObject"), nullptr);
    GameObject* root = Object::Find("MenuRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<Probe>()->awakeCount, 1);
    EXPECT_TRUE(root->GetComponent<Probe>()->icon);

    auto again = Wait(content->LoadScene("Assets/Scenes/Menu.scene", LoadSceneMode::Additive));
    ASSERT_TRUE(again.succeeded());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_NE(again.result().handle, menu.result().handle);
    EXPECT_EQ(SceneManager::GetActiveScene(), menu.result().scene())
        << "additive keeps the active scene";
}

TEST_F(ScenesTest, WithoutActivationTheSceneWaits) {
    auto loaded =
        Wait(content->LoadScene("Assets/Scenes/Menu.scene", LoadSceneMode::Additive, false));
    ASSERT_TRUE(loaded.succeeded());
    EXPECT_FALSE(loaded.result().activated);
    StepFrames(2);
    EXPECT_EQ(Object::Find("MenuRoot"), nullptr);
    auto active = Wait(content->ActivateScene(loaded.result()));
    ASSERT_TRUE(active.succeeded()) << active.error();
    EXPECT_NE(Object::Find("MenuRoot"), nullptr);
}

TEST_F(ScenesTest, ABrokenSceneLeavesTheLoadedOnesAlone) {
    GameObject::Create("Kept");
    auto broken = Wait(content->LoadScene("Assets/Scenes/Broken.scene", LoadSceneMode::Single));
    EXPECT_EQ(broken.status(), AsyncStatus::Failed);
    EXPECT_NE(Object::Find("Kept"), nullptr);
    EXPECT_EQ(CountLog(LogType::Error, "a layer is from 0 to 31"), 1);
    EXPECT_EQ(Object::Find("Half"), nullptr);
    auto missing = Wait(content->LoadScene("Assets/Scenes/None.scene", LoadSceneMode::Single));
    EXPECT_EQ(missing.status(), AsyncStatus::Failed);
    EXPECT_NE(Object::Find("Kept"), nullptr);
}

}  // namespace
