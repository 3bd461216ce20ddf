#include "engine/assets/ContentSystem.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "fixtures/ContentDir.h"
#include "fixtures/ContentTest.h"

#include <filesystem>

#include <sys/stat.h>

using namespace engine;
using testing_support::ContentDir;

namespace {

class ContentSystemTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        dir.Add("Assets/Texts/a.txt", AssetType::TextAsset, "alpha", {"Texts"});
        dir.Add("Assets/Texts/b.txt", AssetType::TextAsset, "beta", {"Texts", "Extra"});
        dir.Add("Assets/UI/icon.png", AssetType::Texture2D, ContentDir::Png(3, 2, 10, 20, 30),
                {"Texts"});
    }
    ContentDir dir;
};

TEST_F(ContentSystemTest, LoadsCompleteInALaterFrameAndShareOneObject) {
    dir.WriteCatalog();
    Open(dir.path());

    auto first = content->LoadAsset<TextAsset>("Assets/Texts/a.txt");
    auto second = content->LoadAsset<TextAsset>("Assets/Texts/a.txt");
    EXPECT_FALSE(first.done());
    EXPECT_EQ(first.status(), AsyncStatus::None);
    Wait(first);
    Wait(second);
    ASSERT_TRUE(first.succeeded()) << first.error();
    EXPECT_EQ(first.result()->text(), "alpha");
    EXPECT_EQ(first.result()->name(), "a");
    EXPECT_EQ(first.result(), second.result()) << "one object per asset";

    auto cached = content->LoadAsset<TextAsset>("Assets/Texts/a.txt");
    EXPECT_FALSE(cached.done()) << "even a loaded asset completes in a later frame";
    StepFrames(1);
    EXPECT_EQ(cached.result(), first.result());
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(ContentSystemTest, LocationsOfKeysAndLabels) {
    dir.WriteCatalog();
    Open(dir.path());

    struct Case {
        std::string name;
        std::optional<AssetType> type;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"Assets/Texts/b.txt", {}, {"Assets/Texts/b.txt"}},
        {"Texts", {}, {"Assets/Texts/a.txt", "Assets/Texts/b.txt", "Assets/UI/icon.png"}},
        {"Texts", AssetType::Texture2D, {"Assets/UI/icon.png"}},
        {"Extra", {}, {"Assets/Texts/b.txt"}},
        {"Assets/Texts/none.txt", {}, {}},
        {"texts", {}, {}},
    };
    for (const auto& c : cases) {
        auto locations = Wait(content->LoadResourceLocations(c.name, c.type));
        ASSERT_TRUE(locations.succeeded());
        std::vector<std::string> keys;
        for (const auto& location : locations.result())
            keys.push_back(location.primaryKey);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
    auto icon = content->FindLocations("Assets/UI/icon.png");
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].path, dir.path() + "/Assets/UI/icon.png");
    EXPECT_TRUE(icon[0].IsLocal());
    EXPECT_EQ(CountLog(LogType::Error), 0) << "an unknown name is no error";
}

TEST_F(ContentSystemTest, FilesThatDoNotMatchTheCatalogAreRefused) {
    dir.Add("Assets/same-size.txt", AssetType::TextAsset, "12345");
    dir.Add("Assets/shorter.txt", AssetType::TextAsset, "12345");
    dir.Add("Assets/longer.txt", AssetType::TextAsset, "12345");
    dir.Add("Assets/missing.txt", AssetType::TextAsset, "12345");
    dir.Add("Assets/broken.png", AssetType::Texture2D, "not an image at all");
    // Sizes no file could have, and files that are no files: none may make a reader allocate
    // without bound or wait for ever.
    constexpr uint64_t kHuge = 1'000'000'000'000'000;
    dir.Add("Assets/huge.txt", AssetType::TextAsset, "12345").size = kHuge;
    dir.Add("Assets/zero.txt", AssetType::TextAsset, "12345").size = kHuge;
    dir.Add("Assets/fifo.txt", AssetType::TextAsset, "12345");
    dir.Add("Assets/folder.txt", AssetType::TextAsset, "12345");
    dir.WriteCatalog();
    auto path = [&](const std::string& key) { return std::filesystem::path(dir.path()) / key; };
    std::filesystem::remove(path("Assets/zero.txt"));
    std::filesystem::create_symlink("/dev/zero", path("Assets/zero.txt"));
    std::filesystem::remove(path("Assets/fifo.txt"));
    ASSERT_EQ(mkfifo(path("Assets/fifo.txt").c_str(), 0600), 0);
    std::filesystem::remove(path("Assets/folder.txt"));
    std::filesystem::create_directory(path("Assets/folder.txt"));
    dir.WriteFile("Assets/same-size.txt", "12346");
    dir.WriteFile("Assets/shorter.txt", "1234");
    dir.WriteFile("Assets/longer.txt", std::string(1 << 21, 'x'));
    std::filesystem::remove(dir.path() + "/Assets/missing.txt");
    Open(dir.path());

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Assets/same-size.txt", "does not match the catalog's SHA-256"},
        {"Assets/shorter.txt", "is 4 bytes, not the 5"},
        {"Assets/longer.txt", "larger than the 5 bytes"},
        {"Assets/missing.txt", "cannot open"},
        {"Assets/huge.txt", "is 5 bytes, not the 1000000000000000"},
        {"Assets/zero.txt", "not a regular file"},
        {"Assets/fifo.txt", "not a regular file"},
        {"Assets/folder.txt", "not a regular file"},
        {"Assets/broken.png", "not a PNG image"},
        {"Assets/unknown.txt", "there is no asset 'Assets/unknown.txt'"},
    };
    for (const auto& [key, reason] : cases) {
        auto load = Wait(content->LoadAsset<Object>(key));
        EXPECT_EQ(load.status(), AsyncStatus::Failed) << key;
        EXPECT_EQ(load.result(), nullptr);
        EXPECT_NE(load.error().find(reason), std::string::npos) << load.error();
        EXPECT_EQ(CountLog(LogType::Error, key), 1) << key << ": one error line naming it";
    }
    auto asText = Wait(content->LoadAsset<TextAsset>("Assets/UI/icon.png"));
    EXPECT_EQ(asText.status(), AsyncStatus::Failed);
    EXPECT_NE(asText.error().find("is a Texture2D, not a TextAsset"), std::string::npos);
}

TEST_F(ContentSystemTest, TexturesLoadAsSpritesToo) {
    dir.WriteCatalog();
    Open(dir.path());
    auto sprite = Wait(content->LoadAsset<Sprite>("Assets/UI/icon.png"));
    auto texture = Wait(content->LoadAsset<Texture2D>("Assets/UI/icon.png"));
    ASSERT_TRUE(sprite.succeeded()) << sprite.error();
    ASSERT_TRUE(texture.succeeded());
    EXPECT_EQ(sprite.result()->texture(), texture.result().get());
    EXPECT_EQ(sprite.result()->rect().width, 3);
    EXPECT_EQ(sprite.result()->rect().height, 2);
    EXPECT_EQ(texture.result()->GetPixel(2, 1), Color32(10, 20, 30, 255));
}

TEST_F(ContentSystemTest, NothingLoadsWithoutAValidCatalog) {
    dir.WriteFile("catalog.json", "{\"version\": 1, \"assets\": [{}]}");
    content = std::make_unique<ContentSystem>(ContentOptions{dir.path(), {}, 1});
    auto early = content->LoadAsset<TextAsset>("Assets/Texts/a.txt");
    EXPECT_EQ(CountLog(LogType::Error, "before Initialize"), 1);
    auto init = Wait(content->Initialize());
    auto waiting = content->LoadAsset<TextAsset>("Assets/Texts/a.txt");
    Wait(early);
    Wait(waiting);
    EXPECT_EQ(init.status(), AsyncStatus::Failed);
    EXPECT_EQ(CountLog(LogType::Error, "couldn't open the built-in catalog"), 1);
    EXPECT_EQ(early.status(), AsyncStatus::Failed);
    EXPECT_EQ(waiting.status(), AsyncStatus::Failed);
    EXPECT_FALSE(content->isInitialized());
}

// A newer catalog kept from an update: files it changed come from the cache (once they
// pass the check), the rest from the built-in content.
TEST_F(ContentSystemTest, AKeptCatalogReadsChangedFilesFromTheCache) {
    dir.WriteCatalog();
    ContentDir cache;
    cache.Add("Assets/Texts/a.txt", AssetType::TextAsset, "alpha, updated");
    cache.Add("Assets/Texts/b.txt", AssetType::TextAsset, "beta");
    cache.Add("Assets/Texts/c.txt", AssetType::TextAsset, "gamma, new");
    cache.Add("Assets/Texts/d.txt", AssetType::TextAsset, "delta, not yet downloaded");
    cache.WriteCatalog();
    auto cached = [&](const std::string& text) {
        return cache.path() + "/files/" + Sha256Hex(text);
    };
    std::filesystem::create_directories(cache.path() + "/files");
    std::filesystem::rename(cache.path() + "/Assets/Texts/a.txt", cached("alpha, updated"));
    std::filesystem::rename(cache.path() + "/Assets/Texts/c.txt", cached("gamma, new"));
    std::ofstream(cached("gamma, new"), std::ios::trunc) << "gamma, tampered";  // fails the check

    ContentOptions options{dir.path(), cache.path(), 2};
    content = std::make_unique<ContentSystem>(options);
    ASSERT_TRUE(Wait(content->Initialize()).succeeded());
    EXPECT_NE(content->catalog(), content->builtinCatalog());

    auto a = Wait(content->LoadAsset<TextAsset>("Assets/Texts/a.txt"));
    auto b = Wait(content->LoadAsset<TextAsset>("Assets/Texts/b.txt"));
    auto c = Wait(content->LoadAsset<TextAsset>("Assets/Texts/c.txt"));
    auto d = Wait(content->LoadAsset<TextAsset>("Assets/Texts/d.txt"));
    ASSERT_TRUE(a.succeeded()) << a.error();
    EXPECT_EQ(a.result()->text(), "alpha, updated");
    ASSERT_TRUE(b.succeeded()) << b.error();
    EXPECT_EQ(b.result()->text(), "beta");
    EXPECT_EQ(content->FindLocations("Assets/Texts/b.txt")[0].path,
              dir.path() + "/Assets/Texts/b.txt");
    EXPECT_EQ(c.status(), AsyncStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(cached("gamma, new"))) << "deleted, to be fetched again";
    EXPECT_EQ(d.status(), AsyncStatus::Failed);
    EXPECT_NE(d.error().find("not been downloaded"), std::string::npos);
    EXPECT_FALSE(content->FindLocations("Assets/Texts/d.txt")[0].IsLocal());
}

TEST_F(ContentSystemTest, ADamagedKeptCatalogFallsBackToTheBuiltInOne) {
    dir.WriteCatalog();
    for (bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "not JSON");
        ContentDir cache;
        if (fifo)
            ASSERT_EQ(mkfifo((cache.path() + "/catalog.json").c_str(), 0600), 0);
        else
            cache.WriteFile("catalog.json", "{ not json");
        int warnings = CountLog(LogType::Warning, "kept catalog is unusable");
        content.reset();
        content = std::make_unique<ContentSystem>(ContentOptions{dir.path(), cache.path(), 1});
        ASSERT_TRUE(Wait(content->Initialize()).succeeded());
        EXPECT_EQ(content->catalog(), content->builtinCatalog());
        EXPECT_EQ(CountLog(LogType::Warning, "kept catalog is unusable"), warnings + 1);
        EXPECT_TRUE(Wait(content->LoadAsset<TextAsset>("Assets/Texts/a.txt")).succeeded());
    }
}

class Loads : public Cloneable<Loads, Behaviour> {
public:
    Task<> Run(ContentSystem* content) {
        auto locations = content->LoadResourceLocations("Texts", AssetType::TextAsset);
        co_await locations;
        for (const auto& location : locations.result()) {
            auto load = content->LoadAsset<TextAsset>(location);
            const auto& outcome = co_await load;
            texts.push_back(outcome.value ? outcome.value->text() : "?");
        }
        finished = true;
    }
    std::vector<std::string> texts;
    bool finished = false;
};

TEST_F(ContentSystemTest, ATaskAwaitsLocationsAndLoads) {
    dir.WriteCatalog();
    Open(dir.path());
    auto* loads = GameObject::Create("loads")->AddComponent<Loads>();
    loads->StartCoroutine(loads->Run(content.get()));
    ASSERT_TRUE(StepUntil([&] { return loads->finished; }));
    EXPECT_EQ(loads->texts, (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(ContentSystemTest, ReleasedAssetsReadNullAndLoadAgain) {
    dir.WriteCatalog();
    Open(dir.path());
    auto first = Wait(content->LoadAsset<TextAsset>("Assets/Texts/a.txt")).result();
    ASSERT_TRUE(first);
    EXPECT_EQ(content->loadedAssetCount(), 1);
    content->ReleaseAllAssets();
    EXPECT_FALSE(first);
    EXPECT_TRUE(first.IsDestroyed());
    auto again = Wait(content->LoadAsset<TextAsset>("Assets/Texts/a.txt"));
    ASSERT_TRUE(again.succeeded());
    EXPECT_EQ(again.result()->text(), "alpha");
}

// Loads in flight when the content system goes away never complete and never crash.
TEST_F(ContentSystemTest, ShuttingDownWithLoadsInFlight) {
    for (int i = 0; i < 50; ++i)
        dir.Add("Assets/Many/" + std::to_string(i) + ".txt", AssetType::TextAsset, "x");
    dir.WriteCatalog();
    Open(dir.path());
    std::vector<ContentHandle<Ref<TextAsset>>> loads;
    for (int i = 0; i < 50; ++i)
        loads.push_back(content->LoadAsset<TextAsset>("Assets/Many/" + std::to_string(i) + ".txt"));
    content.reset();
    StepFrames(3);
    for (const auto& load : loads)
        EXPECT_FALSE(load.succeeded());
}

}  // namespace
