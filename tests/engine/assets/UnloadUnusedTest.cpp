// UnloadUnusedAssets releases exactly what nobody holds, and Reopen reads a rebuilt content
// directory without handing out the assets of the files it replaced.
#include "engine/assets/ComponentTypes.h"
#include "engine/assets/ContentSystem.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "fixtures/ContentDir.h"
#include "fixtures/ContentTest.h"

#include <filesystem>

using namespace engine;
using testing_support::ContentDir;

namespace {

// A template member that holds a sprite and points back at its own root, as windows do.
class IconHolder : public Cloneable<IconHolder, Behaviour> {
public:
    static void Register() {
        ComponentTypes::Register<IconHolder>("IconHolder")
            .Field("icon", &IconHolder::icon)
            .Field("root", &IconHolder::root);
    }
    void RemapReferences(const ReferenceRemap& remap) override { remap.Remap(root); }

    Ref<Sprite> icon;
    Ref<GameObject> root;
};

constexpr const char* kIcon = "Assets/UI/icon.png";
constexpr const char* kWindow = "Assets/Prefabs/Window.prefab";
constexpr const char* kText = "Assets/Texts/news.txt";
constexpr const char* kAtlas = "Assets/UI/ui.spriteatlas";
constexpr const char* kAtlasJson =
    R"({"texture": {"key": "Assets/UI/icon.png"}, "sprites": [{"name": "dot", "rect": [0, 0, 2, 2]}]})";
constexpr const char* kWindowJson = R"({"objects": [{"id": 1, "name": "Window",
  "components": [{"type": "IconHolder", "fields": {"icon": {"key": "Assets/UI/icon.png"},
                                                   "root": {"ref": 1}}}]}]})";

class UnloadUnusedTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        IconHolder::Register();
        png = ContentDir::Png(4, 4, 9, 8, 7);
        dir.Add(kIcon, AssetType::Texture2D, png);
        dir.Add(kWindow, AssetType::Prefab, kWindowJson, {}, {kIcon});
        dir.Add(kText, AssetType::TextAsset, "old news");
        dir.Add(kAtlas, AssetType::SpriteAtlas, kAtlasJson, {}, {kIcon});
        dir.WriteCatalog();
        Open(dir.path());
    }

    GameObject* Instantiate() {
        auto made = Wait(content->Instantiate(kWindow, Vector3::zero(), Quaternion::identity()));
        EXPECT_TRUE(made.succeeded()) << made.error();
        return made.result().get();
    }

    std::string png;
    ContentDir dir;
};

TEST_F(UnloadUnusedTest, WhatIsHeldStaysAndWhatIsNotGoes) {
    auto text = Wait(content->LoadAsset<TextAsset>(kText));
    GameObject* window = Instantiate();
    // Template, texture, the texture's sprite and the text.
    ASSERT_EQ(content->loadedAssetCount(), 4);
    EXPECT_EQ(content->loadedAssetBytes(), png.size() + std::string(kWindowJson).size() + 8);

    EXPECT_EQ(content->UnloadUnusedAssets(), 0)
        << "a handle holds the text, the instance its template, the template its sprite";
    text = {};
    EXPECT_EQ(content->UnloadUnusedAssets(), 1);
    EXPECT_EQ(content->loadedAssetCount(), 3);

    // A component outside the content keeps the sprite and so its texture; the template goes
    // with its last instance, its own reference to itself notwithstanding.
    Ref<Sprite> kept = window->GetComponent<IconHolder>()->icon;
    Object::Destroy(window);
    StepFrames(1);
    EXPECT_EQ(content->UnloadUnusedAssets(), 1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(content->loadedAssetBytes(), png.size());
    kept = nullptr;
    EXPECT_EQ(content->UnloadUnusedAssets(), 2);
    EXPECT_EQ(content->loadedAssetCount(), 0);
    EXPECT_EQ(content->loadedAssetBytes(), 0u);

    GameObject* again = Instantiate();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetComponent<IconHolder>()->icon) << "a released asset loads anew";
}

// What shows a sprite the atlas owns holds the atlas, and with it the atlas's texture.
TEST_F(UnloadUnusedTest, ASpriteOfAnAtlasHoldsTheAtlas) {
    Ref<Sprite> dot = Wait(content->LoadAsset<SpriteAtlas>(kAtlas)).result()->GetSprite("dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(content->UnloadUnusedAssets(), 0);
    EXPECT_TRUE(dot);
    dot = nullptr;
    EXPECT_EQ(content->UnloadUnusedAssets(), 2);
}

TEST_F(UnloadUnusedTest, TheDependencyOfALoadUnderWayStays) {
    content->HoldReads([](std::string_view key) { return key == kWindow; });
    auto made = content->Instantiate(kWindow, Vector3::zero(), Quaternion::identity());
    ASSERT_TRUE(StepUntil([this] { return content->loadedAssetCount() == 1; }));
    EXPECT_EQ(content->UnloadUnusedAssets(), 0) << "the texture the template waits for";
    content->ReleaseHeldReads();
    Wait(made);
    ASSERT_TRUE(made.succeeded()) << made.error();
    EXPECT_TRUE(made.result()->GetComponent<IconHolder>()->icon);
}

TEST_F(UnloadUnusedTest, ReopenLoadsTheNewFileWhileTheOldAssetStaysWithItsHolder) {
    auto old = Wait(content->LoadAsset<TextAsset>(kText));
    ContentDir rebuilt;
    rebuilt.Add(kIcon, AssetType::Texture2D, png);
    rebuilt.Add(kWindow, AssetType::Prefab, kWindowJson, {}, {kIcon});
    rebuilt.Add(kText, AssetType::TextAsset, "fresh news");
    rebuilt.WriteCatalog();
    std::filesystem::copy(rebuilt.path(), dir.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);

    auto reopened = content->Reopen();
    auto fresh = content->LoadAsset<TextAsset>(kText);  // waits for the catalogs
    Wait(fresh);
    EXPECT_TRUE(reopened.succeeded());
    ASSERT_TRUE(fresh.succeeded()) << fresh.error();
    EXPECT_EQ(fresh.result()->text(), "fresh news");
    EXPECT_EQ(old.result()->text(), "old news");
    old = {};
    EXPECT_EQ(content->UnloadUnusedAssets(), 1);
    EXPECT_EQ(content->loadedAssetCount(), 1);
}

}  // namespace
