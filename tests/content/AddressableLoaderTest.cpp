#include "content/AddressableLoader.h"

#include "content/ContentTypes.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/SkeletalAnimation.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "fixtures/ContentTest.h"

#include <algorithm>
#include <stdexcept>

using namespace engine;

namespace {

constexpr const char* kWindow = "Prefabs/Window/ForceUpdateWindow.prefab";

class AddressableLoaderTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ContentTypes::Register();
        Open(VESK_FIXTURE_CONTENT);
    }
    AssetReference ReferenceTo(const std::string& key) const {
        return AssetReference(std::string(content->catalog()->FindKey(key)->guid));
    }
    bool Settles(const Operation<AddressableLoader::TaskEnd>& task) {
        return StepUntil([&] { return task.done(); });
    }
    AddressableLoader loader;
};

TEST(AddressableLoader, ValidateFileKey) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Prefabs/Window/AppUpdateWindow.prefab", "Assets/Prefabs/Window/AppUpdateWindow.prefab"},
        {"Assets/a.png", "Assets/a.png"},
        {"x/Assets/a.png", "Assets/x/Assets/a.png"},
        {"Foo/Assets/x", "Assets/Foo/Assets/x"},
        {"assets/a.png", "Assets/assets/a.png"},
        {"", "Assets/"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(AddressableLoader::ValidateFileKey(key), expected) << key;
}

TEST_F(AddressableLoaderTest, LoadPrefabPlacesTheWindowRelativeToItsParent) {
    auto* parent = GameObject::Create("Canvas");
    parent->transform()->SetPosition({10, 0, 0});
    struct Case {
        Transform* parent;
        Vector3 world;
    };
    for (const Case& c : {Case{parent->transform(), {11, 2, 0}}, Case{nullptr, {1, 2, 0}}}) {
        GameObject* window = nullptr;
        int calls = 0;
        auto task = loader.LoadPrefab(kWindow, nullptr, c.parent, {1, 2, 0}, Quaternion::identity(),
                                      [&](GameObject* made) {
                                          window = made;
                                          ++calls;
                                      });
        EXPECT_EQ(calls, 0) << "never in the calling frame";
        ASSERT_TRUE(Settles(task));
        EXPECT_FALSE(task.result().faulted());
        ASSERT_EQ(calls, 1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->transform()->parent(), c.parent);
        EXPECT_EQ(window->transform()->position(), c.world);
        EXPECT_TRUE(window->activeInHierarchy());
    }
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(AddressableLoaderTest, LoadPrefabRotationIsInWorldSpace) {
    auto* parent = GameObject::Create("Canvas");
    parent->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    parent->transform()->SetLocalScale({2, 2, 2});
    Quaternion turn = Quaternion::Euler(0, 30, 0);
    GameObject* window = nullptr;
    ASSERT_TRUE(Settles(loader.LoadPrefab(kWindow, nullptr, parent->transform(), {1, 0, 0}, turn,
                                          [&](GameObject* made) { window = made; })));
    ASSERT_NE(window, nullptr);
    EXPECT_LT(Quaternion::Angle(window->transform()->rotation(), turn), 0.01f);
    EXPECT_LT(Vector3::Distance(window->transform()->position(), {0, 2, 0}), 1e-4f)
        << "(1, 0, 0) in the rotated, scaled parent's space";
}

TEST_F(AddressableLoaderTest, ARaisingOrMissingCallbackStillLeavesTheWindow) {
    auto* parent = GameObject::Create("Canvas");
    auto raising = loader.LoadPrefab(kWindow, nullptr, parent->transform(), {}, {},
                                     [](GameObject*) { throw std::runtime_error("script error"); });
    auto silent = loader.LoadPrefab("Prefabs/Window/AppUpdateWindow.prefab", nullptr,
                                    parent->transform(), {}, {}, nullptr);
    ASSERT_TRUE(Settles(raising));
    ASSERT_TRUE(Settles(silent));
    EXPECT_FALSE(raising.result().faulted());
    EXPECT_EQ(parent->transform()->childCount(), 2);
    EXPECT_NE(parent->transform()->Find("ForceUpdateWindow(Clone)"), nullptr);
    EXPECT_NE(parent->transform()->Find("AppUpdateWindow(Clone)"), nullptr);
    EXPECT_TRUE(log().empty()) << "the failure is dropped without a line";
}

TEST_F(AddressableLoaderTest, AReferenceWinsOverTheKey) {
    AssetReference window = ReferenceTo("Assets/Prefabs/Window/AppUpdateWindow.prefab");
    GameObject* made = nullptr;
    ASSERT_TRUE(Settles(loader.LoadPrefab("No/Such.prefab", &window, nullptr, {}, {},
                                          [&](GameObject* object) { made = object; })));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "AppUpdateWindow(Clone)");
    std::string text = "unset";
    AssetReference hello = ReferenceTo("Assets/Texts/hello.txt");
    loader.LoadText("Texts/none.txt", &hello, [&](const std::string& t) { text = t; });
    StepUntil([&] { return text != "unset"; });
    EXPECT_EQ(text, "你好, content\n");
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

// What each loader hands over for a key the catalog has and one it doesn't.
TEST_F(AddressableLoaderTest, LoadsByKeyAndTheEmptyResultForUnknownKeys) {
    std::vector<std::string> texts;
    std::vector<Sprite*> sprites;
    std::vector<AudioClip*> clips;
    std::vector<SpriteAtlas*> atlases;
    std::vector<GameObject*> windows;
    for (const char* suffix : {"", ".missing"}) {
        std::string s = suffix;
        loader.LoadText("Texts/hello.txt" + s, nullptr,
                        [&](const std::string& t) { texts.push_back(t); });
        loader.LoadSprite("Textures/icon.png" + s, nullptr,
                          [&](Sprite* p) { sprites.push_back(p); });
        loader.LoadAudioClip("Audio/click.wav" + s, nullptr,
                             [&](AudioClip* p) { clips.push_back(p); });
        loader.LoadSpriteAtlas("Atlas/ui.spriteatlas" + s, nullptr,
                               [&](SpriteAtlas* p) { atlases.push_back(p); });
        loader.LoadPrefab(std::string(kWindow) + s, nullptr, nullptr, {}, {},
                          [&](GameObject* p) { windows.push_back(p); });
    }
    ASSERT_TRUE(StepUntil([&] {
        return texts.size() == 2 && sprites.size() == 2 && clips.size() == 2 &&
               atlases.size() == 2 && windows.size() == 2;
    }));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"", "你好, content\n"}));
    auto oneNull = [](auto& results) {
        return std::count(results.begin(), results.end(), nullptr) == 1;
    };
    EXPECT_TRUE(oneNull(sprites));
    EXPECT_TRUE(oneNull(clips));
    EXPECT_TRUE(oneNull(atlases));
    EXPECT_TRUE(oneNull(windows));
    EXPECT_EQ(CountLog(LogType::Error), 0) << "an unknown key is no error";
}

TEST_F(AddressableLoaderTest, LoadTextSkipsTheCallbackWhenTheLoadFails) {
    int calls = 0;
    loader.LoadText("Textures/icon.png", nullptr, [&](const std::string&) { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return CountLog(LogType::Error, "icon.png") > 0; }));
    StepFrames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(AddressableLoaderTest, LoadSkeletalAnimationBuildsAnObjectAtTheParentsOrigin) {
    auto* parent = GameObject::Create("Stage");
    parent->transform()->SetPosition({3, 4, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 0, 45));
    SkeletalAnimation* animation = nullptr;
    bool missingCalled = false;
    SkeletalAnimation* missing = reinterpret_cast<SkeletalAnimation*>(1);
    loader.LoadSkeletalAnimation("Skeletons/hero.skeleton", nullptr, parent->transform(),
                                 [&](SkeletalAnimation* a) { animation = a; });
    loader.LoadSkeletalAnimation("Skeletons/hero.skeleton", nullptr, parent->transform(), nullptr);
    loader.LoadSkeletalAnimation("Skeletons/none.skeleton", nullptr, parent->transform(),
                                 [&](SkeletalAnimation* a) {
                                     missing = a;
                                     missingCalled = true;
                                 });
    ASSERT_TRUE(StepUntil([&] { return animation != nullptr && missingCalled; }));
    StepFrames(5);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(parent->transform()->childCount(), 2) << "built with or without a callback";
    Transform* object = animation->transform();
    EXPECT_EQ(animation->gameObject()->name(), "SkeletalAnimation");
    EXPECT_EQ(object->parent(), parent->transform());
    EXPECT_EQ(object->localPosition(), Vector3::zero());
    EXPECT_EQ(object->localScale(), Vector3::one());
    EXPECT_LT(Quaternion::Angle(object->localRotation(), Quaternion::identity()), 0.01f);
    ASSERT_NE(animation->skeletonData(), nullptr);
    EXPECT_EQ(animation->animationName(), "idle");
}

TEST_F(AddressableLoaderTest, LoadSceneInSingleAndAdditiveMode) {
    AssetReference init = ReferenceTo("Assets/Scenes/Init.scene");
    AssetReference level = ReferenceTo("Assets/Scenes/Level.scene");
    GameObject::Create("Before");
    std::vector<SceneInstance> loaded;
    auto single = loader.LoadScene(&init, LoadSceneMode::Single,
                                   [&](const SceneInstance& s) { loaded.push_back(s); });
    ASSERT_TRUE(Settles(single));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0].activated);
    EXPECT_EQ(loaded[0].name, "Init");
    EXPECT_EQ(Object::Find("Before"), nullptr);
    EXPECT_EQ(Object::Find("LuaManager")->transform()->localPosition(), Vector3(1, 2, 3));

    ASSERT_TRUE(Settles(loader.LoadScene(&level, LoadSceneMode::Additive,
                                         [&](const SceneInstance& s) { loaded.push_back(s); })));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_NE(Object::Find("Canvas"), nullptr);
    EXPECT_NE(Object::Find("Boss"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Init");
}

TEST_F(AddressableLoaderTest, FailuresOutsideTheCallbackEndTheTask) {
    content.reset();
    auto prefab = loader.LoadPrefab(kWindow, nullptr, nullptr, {}, {}, nullptr);
    ASSERT_TRUE(Settles(prefab));
    EXPECT_TRUE(prefab.result().faulted());
    EXPECT_TRUE(log().empty()) << "the task carries it; the loader writes nothing";
    bool called = false;
    loader.LoadSprite("Textures/icon.png", nullptr, [&](Sprite*) { called = true; });
    StepFrames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(CountLog(LogType::Exception, "there is no content system"), 1)
        << "the others let it reach the main loop";
}

}  // namespace
