#include "content/ContentTypes.h"
#include "content/DataResource.h"
#include "content/lua_content.h"
#include "engine/assets/lua_assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/lua_core.h"
#include "engine/lua/Lua.h"
#include "engine/math/lua_math.h"
#include "fixtures/ContentTest.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

// The fixture content, seen through the scripts' face of the loaders.
class LuaLoaderTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ContentTypes::Register();
        Open(VESK_FIXTURE_CONTENT);
        lua = std::make_unique<lua::State>();
        engine::RegisterMathApi(*lua);
        engine::RegisterCoreApi(*lua);
        engine::RegisterAssetsApi(*lua);
        RegisterContentApi(*lua);
    }
    void TearDown() override {
        lua.reset();
        DataResource::ConfigMap.clear();
        ContentTest::TearDown();
    }
    void Run(const std::string& code) {
        EXPECT_TRUE(lua->Run(code, "test")) << (log().empty() ? "" : log().back().message);
    }
    template <typename T>
    T Eval(const std::string& expression) {
        auto result = lua->Run<T>("return " + expression, "test");
        EXPECT_TRUE(result.ok) << expression << ": " << (log().empty() ? "" : log().back().message);
        return result.value;
    }
    // Steps frames until the Lua condition holds.
    bool StepUntilLua(const std::string& condition) {
        return StepUntil(
            [&] { return lua->Run<bool>("return not not (" + condition + ")", "until").value; });
    }
    void LoadConfigs() {
        Run("DataResource.LoadDataConfig(function(ok) loaded = ok end)");
        ASSERT_TRUE(StepUntilLua("loaded ~= nil"));
        ASSERT_TRUE(Eval<bool>("loaded"));
    }

    std::unique_ptr<lua::State> lua;
};

TEST_F(LuaLoaderTest, TextAndPrefabReachLuaCallbacks) {
    auto* canvas = GameObject::Create("Canvas");
    canvas->transform()->SetPosition({10, 0, 0});
    lua->SetGlobal("canvas", canvas->transform());
    Run(R"(
        local loader = AddressableLoader()
        calls = 0
        loader:LoadText("Texts/hello.txt", nil, function(t) text = t; calls = calls + 1 end)
        loader:LoadText("Texts/none.txt", nil, function(t) missing = t; calls = calls + 1 end)
        loader:LoadSprite("Textures/none.png", nil, function(s) sprite = s or "nil"; calls = calls + 1 end)
        loader:LoadPrefab("Prefabs/Window/ForceUpdateWindow.prefab", nil, canvas,
                          Vector3(1, 2, 0), Quaternion.identity,
                          function(go) window = go; calls = calls + 1 end)
    )");
    EXPECT_EQ(Eval<int>("calls"), 0) << "never in the calling frame";
    ASSERT_TRUE(StepUntilLua("calls == 4"));
    EXPECT_EQ(Eval<std::string>("text"), "你好, content\n");
    EXPECT_EQ(Eval<std::string>("missing"), "");
    EXPECT_EQ(Eval<std::string>("sprite"), "nil");
    EXPECT_EQ(Eval<std::string>("window.name"), "ForceUpdateWindow(Clone)");
    EXPECT_EQ(Eval<GameObject*>("window")->transform()->position(), (Vector3{11, 2, 0}));
    EXPECT_EQ(Eval<Transform*>("window.transform.parent"), canvas->transform());
    EXPECT_EQ(Eval<std::string>("AddressableLoader.ValidateFileKey('x/Assets/a.png')"),
              "Assets/x/Assets/a.png");
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(LuaLoaderTest, OtherKindsAndSceneReachLuaCallbacks) {
    LoadConfigs();
    Run(R"(
        local loader = AddressableLoader()
        got = {}
        loader:LoadAudioClip("Audio/click.wav", nil, function(c) got.clip = c end)
        loader:LoadSpriteAtlas("Atlas/ui.spriteatlas", nil, function(a) got.atlas = a end)
        loader:LoadSprite("Textures/icon.png", nil, function(s) got.sprite = s end)
        loader:LoadSkeletalAnimation("Skeletons/hero.skeleton", nil, nil,
                                     function(s) got.skeleton = s end)
        local init = DataResource.ConfigMap.SceneConfig:GetConfig("Level")
        loader:LoadScene(init.assetReference, LoadSceneMode.Additive, function(s) got.scene = s end)
    )");
    ASSERT_TRUE(
        StepUntilLua("got.clip and got.atlas and got.sprite and got.skeleton and got.scene"));
    EXPECT_GT(Eval<int>("got.clip.frequency"), 0);
    EXPECT_GT(Eval<int>("got.atlas.spriteCount"), 0);
    EXPECT_EQ(Eval<std::string>("got.skeleton.gameObject.name"), "SkeletalAnimation");
    EXPECT_EQ(Eval<std::string>("got.scene.name"), "Level");
    EXPECT_EQ(Eval<int>("got.scene.mode"), static_cast<int>(LoadSceneMode::Additive));
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(LuaLoaderTest, ConfigMapAndTablesFromLua) {
    LoadConfigs();
    EXPECT_EQ(Eval<int>("(function() local n = 0 for _ in pairs(DataResource.ConfigMap) do "
                        "n = n + 1 end return n end)()"),
              6);
    Run(R"(
        local map = DataResource.ConfigMap
        local props = map.PropertyDataConfig
        gem = props:GetConfig(1, 2)
        assert(props:GetConfig(9, 9) == nil)
        assert(#props.m_propertyList == 4 and props.m_propertyList[4].name == "Sword")
        -- An earlier entry matching by short name wins over a later one matching by key.
        shop = map.UIPrefabConfig:GetConfig("Shop")
        absent = map.UIPrefabConfig:GetConfig("Nothing")
        map.UIPrefabConfig:GenShortNameToLuaFile()
        hero = map.SkeletonDataConfig:GetConfig(1, 1)
        assert(map.SkeletonDataConfig:GetConfig(2, 7) == nil)
        assert(map.SkeletonDataConfig.targetConfigList[2].m_targetCode == 8)
    )");
    EXPECT_EQ(Eval<std::string>("gem.name .. gem.nameKey .. gem.unlockLevel"), "Gemitem_gem3");
    EXPECT_EQ(Eval<std::string>("shop.shortName .. ' ' .. shop.fileKey"),
              "Shop Prefabs/Window/ForceUpdateWindow.prefab");
    EXPECT_TRUE(Eval<bool>("shop.assetReference:RuntimeKeyIsValid()"));
    EXPECT_TRUE(Eval<bool>("absent == nil"));
    EXPECT_EQ(Eval<std::string>("hero.shortName"), "hero");
    EXPECT_EQ(CountLog(LogType::Warning, "no config for: Nothing"), 1);
    EXPECT_EQ(CountLog(LogType::Warning, "no config for target 2 7"), 1);
    EXPECT_TRUE(Eval<bool>("not pcall(function() gem.name = 'x' end)")) << "tables are read only";

    // A window by the reference a table holds; the key is then ignored.
    Run(R"(AddressableLoader():LoadPrefab("not/a/key", shop.assetReference, nil, Vector3(0, 0, 0),
                                          Quaternion.identity, function(go) byRef = go end))");
    ASSERT_TRUE(StepUntilLua("byRef ~= nil"));
    EXPECT_EQ(Eval<std::string>("byRef.name"), "ForceUpdateWindow(Clone)");

    // The map is writable: a script may replace it.
    Run("DataResource.ConfigMap = { Only = DataResource.ConfigMap.SceneConfig }");
    ASSERT_EQ(DataResource::ConfigMap.size(), 1u);
    EXPECT_NE(DataResource::ConfigMap.at("Only"), nullptr);
}

TEST_F(LuaLoaderTest, ARaisingCallbackIsSilentAndTheWindowStays) {
    Run(R"(
        local loader = AddressableLoader()
        loader:LoadPrefab("Prefabs/Window/AppUpdateWindow.prefab", nil, nil, Vector3(0, 0, 0),
                          Quaternion.identity, function(go) window = go; error("boom") end)
        loader:LoadText("Texts/hello.txt", nil, function() error("boom") end)
        loader:LoadPrefab("Prefabs/Window/ForceUpdateWindow.prefab", nil, nil, Vector3(0, 0, 0),
                          Quaternion.identity, nil)
        loader:LoadText("Texts/hello.txt", nil, function(t) after = t end)
    )");
    ASSERT_TRUE(StepUntilLua("window ~= nil and after ~= nil"));
    // The loads complete on reader threads in any order: wait for the one without a callback.
    EXPECT_TRUE(StepUntil([] { return GameObject::Find("ForceUpdateWindow(Clone)") != nullptr; }))
        << "a nil callback still loads";
    StepFrames(2);
    EXPECT_NE(GameObject::Find("AppUpdateWindow(Clone)"), nullptr);
    EXPECT_TRUE(log().empty()) << log().front().message;
    // Without a key or a reference the load cannot start: a Lua error at the call.
    std::string error =
        lua->Run<std::string>(
               "local ok, e = pcall(function() AddressableLoader():LoadText(nil, nil, print) end) "
               "return tostring(e)",
               "test")
            .value;
    EXPECT_NE(error.find("fileKey is nil"), std::string::npos) << error;
}

}  // namespace
