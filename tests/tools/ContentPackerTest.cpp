#include "tools/ContentPacker.h"

#include "engine/assets/ComponentTypes.h"
#include "engine/assets/ContentCatalog.h"
#include "engine/assets/ContentHash.h"
#include "engine/assets/FileReaderPool.h"
#include "engine/core/Behaviour.h"
#include "host/Crypt.h"
#include "host/GameContentTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A component that can refer to another template, so a template can refer to itself.
class Spawner : public Cloneable<Spawner, Behaviour> {
public:
    Ref<GameObject> prefab;
};

std::string Read(const fs::path& path) {
    std::string bytes, error;
    EXPECT_TRUE(FileReaderPool::ReadWhole(path.string(), bytes, error)) << error;
    return bytes;
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What `veskhost pack` knows, and one more component type for the tests' own sources.
        RegisterGameContentTypes();
        ComponentTypes::Register<Spawner>("Spawner").Field("prefab", &Spawner::prefab);
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("vesk-pack-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        source = root / "src";
        out = root / "out";
        fs::create_directories(root);
        fs::copy(VESK_FIXTURE_SOURCE, source, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    std::shared_ptr<const ContentCatalog> Catalog() {
        std::string error;
        auto catalog = ContentCatalog::Parse(Read(out / "catalog.json"), &error);
        EXPECT_NE(catalog, nullptr) << error;
        return catalog;
    }

    fs::path root, source, out;
};

TEST_F(PackTest, BuildsTheContentDirectory) {
    auto result = tools::PackContent(source, out);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.assets, 22u);
    EXPECT_TRUE(result.skipped.empty());
    auto catalog = Catalog();
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->size(), 22u);
    EXPECT_EQ(Read(out / "catalog.hash"), Sha256Hex(Read(out / "catalog.json")) + "\n");

    // Scripts: enciphered, under their module path, labelled "Lua".
    const char* key = "Assets/Scripts/EncryptLua/Lua/UI/Window/ShopWindow.lua.bytes";
    const CatalogEntry* script = catalog->FindKey(key);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->type, AssetType::TextAsset);
    EXPECT_EQ(catalog->WithLabel("Lua").size(), 2u);
    std::string stored = Read(out / std::string(script->file));
    std::string plain = Read(source / "Lua/UI/Window/ShopWindow.lua");
    EXPECT_NE(stored, plain);
    EXPECT_EQ(Crypt::CryptBytes(stored), plain);
    EXPECT_EQ(script->sha256, Sha256Hex(stored));

    // Other sources are copied as they are, with the labels of labels.json.
    const CatalogEntry* window = catalog->FindKey("Assets/Prefabs/Window/ForceUpdateWindow.prefab");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Read(out / std::string(window->file)),
              Read(source / "Assets/Prefabs/Window/ForceUpdateWindow.prefab"));
    EXPECT_EQ(catalog->WithLabel("Window").size(), 2u);
    EXPECT_EQ(catalog->WithLabel("Data").size(), 6u);

    // Direct references become dependencies; content references do not.
    auto deps = catalog->DependenciesOf(*window);
    ASSERT_EQ(deps.size(), 1u);
    EXPECT_EQ(catalog->entry(deps[0]).key, "Assets/Skeletons/hero.skeleton");
    EXPECT_TRUE(
        catalog->DependenciesOf(*catalog->FindKey("Assets/Data/UIPrefabConfig.asset")).empty());
    EXPECT_EQ(catalog->DependenciesOf(*catalog->FindKey("Assets/Fonts/body.sdffont")).size(), 2u);
}

TEST_F(PackTest, GuidsStayTheSameFromBuildToBuild) {
    ASSERT_TRUE(tools::PackContent(source, out).ok);
    std::string first = Read(out / "catalog.json");
    auto again = tools::PackContent(source, out);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.written, 0u) << "unchanged files are left alone";
    EXPECT_EQ(Read(out / "catalog.json"), first);
    ASSERT_TRUE(tools::PackContent(source, root / "elsewhere").ok);
    EXPECT_EQ(Read(root / "elsewhere" / "catalog.json"), first) << "guids come from the keys";

    // A guid the previous catalog gave is kept, whatever made it.
    auto catalog = Catalog();
    std::string oldGuid(catalog->FindKey("Assets/Texts/hello.txt")->guid);
    std::string edited = first;
    edited.replace(edited.find(oldGuid), oldGuid.size(), std::string(32, 'e'));
    Write(out / "catalog.json", edited);
    ASSERT_TRUE(tools::PackContent(source, out).ok);
    EXPECT_EQ(Catalog()->FindKey("Assets/Texts/hello.txt")->guid, std::string(32, 'e'));
}

TEST_F(PackTest, AssetsGoneFromTheSourcesGoFromTheOutput) {
    ASSERT_TRUE(tools::PackContent(source, out).ok);
    ASSERT_TRUE(fs::exists(out / "Assets/Texts/hello.txt"));
    fs::remove(source / "Assets/Texts/hello.txt");
    Write(out / "Assets/Texts/notes-of-mine.txt", "not the build's");
    ASSERT_TRUE(tools::PackContent(source, out).ok);
    EXPECT_FALSE(fs::exists(out / "Assets/Texts/hello.txt"));
    EXPECT_TRUE(fs::exists(out / "Assets/Texts/notes-of-mine.txt")) << "only what it made";
    EXPECT_EQ(Catalog()->FindKey("Assets/Texts/hello.txt"), nullptr);
}

TEST_F(PackTest, ABrokenSourceStopsTheBuildWithTheFileAndTheReason) {
    const std::string window = R"({"objects": [{"components": [)";
    struct Case {
        std::string file;
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"Assets/Prefabs/Bad.prefab", "{\"objects\": [", "invalid JSON"},
        {"Assets/Prefabs/Bad.prefab", window + R"({"type": "Widget"}]}]})",
         "unknown component type 'Widget'"},
        {"Assets/Prefabs/Bad.prefab",
         window +
             R"({"type": "SkeletalAnimation", "fields": {"skeletonData": {"key": "Assets/none.skeleton"}}}]}]})",
         "refers to 'Assets/none.skeleton', which is not in the content"},
        {"Assets/Prefabs/Bad.prefab",
         window +
             R"({"type": "SkeletalAnimation", "fields": {"skeletonData": {"key": "Assets/Texts/hello.txt"}}}]}]})",
         "is a TextAsset, not a SkeletonData"},
        // What the game passes over as made for a newer host is refused here, with its place.
        {"Assets/Prefabs/Bad.prefab",
         window + R"({"type": "Transform", "fields": {"speed": 1}}]}]})",
         "objects[0].components[0].fields.speed: 'Transform' has no field of this name"},
        {"Assets/Scenes/Bad.scene", R"({"objects": [{"tag": "hud"}]})",
         "objects[0].tag: unknown member of an object"},
        {"Assets/Data/Bad.asset",
         R"({"class": "ResConfigList", "fields": {"resConfigList": [], "extra": 1}})",
         "fields.extra: unknown field"},
        {"Assets/Prefabs/Self.prefab",
         window +
             R"({"type": "Spawner", "fields": {"prefab": {"key": "Assets/Prefabs/Self.prefab"}}}]}]})",
         "dependency cycle"},
        {"Assets/Data/Bad.asset", R"({"class": "NoSuchTable", "fields": {}})",
         "unknown data table class 'NoSuchTable'"},
        {"Assets/Data/Bad.asset",
         R"({"class": "ResConfigList", "fields": {"resConfigList": [{"assetReference": {"key": "Assets/gone.png"}}]}})",
         "not in the content"},
        {"Assets/Atlas/Bad.spriteatlas",
         R"({"texture": {"key": "Assets/Textures/icon.png"}, "sprites": [{"name": ""}]})",
         "has no name"},
        {"Assets/Textures/bad.png", "GIF89a", "not a readable PNG image"},
        {"Assets/Audio/bad.wav", "RIFF", "not a RIFF/WAVE file"},
        {"Assets/Misc/thing.exe", "MZ", "no asset type for files ending in '.exe'"},
        {"Lua/readme.txt", "hi", "only .lua scripts belong under Lua/"},
        {"Lua/UI/Broken.lua", "local x = 1\nif x then\n  x = = 2\nend\n",
         "Broken.lua:3: unexpected symbol near '='"},
        {"Assets/Scripts/Entry.lua.txt", "function Awake(\n", "Entry.lua.txt:2:"},
        {"labels.json", R"({"labels": {"Assets/": "Lua"}})", "labels.json"},
    };
    ASSERT_TRUE(tools::PackContent(source, out).ok);
    const std::string catalog = Read(out / "catalog.json");
    for (const auto& c : cases) {
        fs::path file = source / c.file;
        std::string original;
        if (fs::exists(file))
            original = Read(file);
        Write(file, c.bytes);
        auto result = tools::PackContent(source, out);
        EXPECT_FALSE(result.ok) << c.file;
        EXPECT_NE(result.error.find(c.file), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos)
            << "'" << result.error << "' should say " << c.reason;
        EXPECT_EQ(Read(out / "catalog.json"), catalog) << "a failed build writes nothing";
        if (original.empty())
            fs::remove(file);
        else
            Write(file, original);
    }
    EXPECT_TRUE(tools::PackContent(source, out).ok);
}

TEST_F(PackTest, TheOutputMayNotLieInsideTheSources) {
    auto result = tools::PackContent(source, source / "built");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("inside"), std::string::npos);
    EXPECT_FALSE(tools::PackContent(root / "missing", out).ok);
}

}  // namespace
