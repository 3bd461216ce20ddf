#include "content/CDNLoader.h"

#include "content/CDNTest.h"
#include "content/CDNWriter.h"
#include "engine/core/SceneManager.h"
#include "fixtures/ContentDir.h"
#include "support/TempSettings.h"

#include <sys/stat.h>

#include <vector>

namespace fs = std::filesystem;
using engine::LogType;
using engine::Ref;
using engine::Sprite;
using testing_support::ContentDir;

namespace {

class CDNLoaderTest : public testing_support::CDNTest {
protected:
    CDNLoader& loader() { return *CDNLoader::Instance(); }

    // Loads the text; `before` says whether the callback came before LoadText returned.
    std::optional<std::string> LoadText(const std::string& path, bool* before = nullptr) {
        bool called = false;
        std::optional<std::string> text;
        loader().LoadText(path, [&](const std::optional<std::string>& t) {
            called = true;
            text = t;
        });
        if (before)
            *before = called;
        EXPECT_TRUE(StepUntil([&] { return called; }));
        return text;
    }

    struct SpriteLoad {
        bool called = false;
        Ref<Sprite> sprite;
        CDNLoader::SpriteCallback callback() {
            return [this](Sprite* s) {
                EXPECT_FALSE(called) << "called twice";
                called = true;
                sprite = s;
            };
        }
    };

    Ref<Sprite> LoadSprite(const std::string& path) {
        SpriteLoad load;
        loader().LoadSprite(path, load.callback());
        EXPECT_TRUE(StepUntil([&] { return load.called; }));
        return load.sprite;
    }
};

TEST_F(CDNLoaderTest, TheLoaderIsASingletonKeptAcrossSceneLoads) {
    CDNLoader* made = CDNLoader::Instance();
    EXPECT_EQ(made->gameObject()->name(), "[CDNLoader]");
    EXPECT_EQ(made->gameObject()->scene(), &engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(CountLog(LogType::Info, "creating singleton CDNLoader"), 1);
    EXPECT_EQ(CDNLoader::GetWebRequestFilePath("/a/b.png"), "file:///a/b.png");
}

TEST_F(CDNLoaderTest, TextArrivesOnALaterFrameDecodedAsUtf8) {
    struct Case {
        const char* name;
        std::string bytes, text;
    };
    const std::vector<Case> cases = {
        {"plain", "甲乙 text", "甲乙 text"},
        {"empty", "", ""},
        {"malformed", "a\xFF\xC3(b", "a\xEF\xBF\xBD\xEF\xBF\xBD(b"},
        {"bom", "\xEF\xBB\xBFkept", "\xEF\xBB\xBFkept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(PathOf(c.name), c.bytes);
        bool before = true;
        EXPECT_EQ(LoadText(PathOf(c.name), &before), c.text);
        EXPECT_FALSE(before);
    }
    EXPECT_EQ(CountLog(LogType::Info, "CDNLoader Load"), 0);
}

TEST_F(CDNLoaderTest, AMissingFileIsReportedAtOnceAndAnUnreadableOneQuietly) {
    bool before = false;
    EXPECT_EQ(LoadText(PathOf("none.txt"), &before), std::nullopt);
    EXPECT_TRUE(before);
    EXPECT_EQ(CountLog(LogType::Info, "CDNLoader LoadText " + PathOf("none.txt") + " not exist"),
              1);
    fs::create_directory(PathOf("dir"));
    EXPECT_EQ(LoadText(PathOf("dir")), std::nullopt);
    EXPECT_EQ(CountLog(LogType::Info, "not exist"), 2);

    // A pipe in the file's place is refused, not waited on; a file over the bound is not read.
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    EXPECT_EQ(LoadText(PathOf("pipe")), std::nullopt);
    Write(PathOf("large.txt"), "12345");
    testing_support::TempSettings bound(
        testing_support::SettingsWithNumber("cdn", "maxFileBytes", 4));
    testing_support::ProcessSettingsOverride use(bound.path());
    EXPECT_EQ(LoadText(PathOf("large.txt")), std::nullopt);
    EXPECT_EQ(CountLog(LogType::Info, "CDNLoader Load"), 2);
}

TEST_F(CDNLoaderTest, ASpriteIsDecodedOnceAndThenHandedOutAtOnce) {
    const std::string path = PathOf("pic.png");
    Write(path, ContentDir::Png(4, 2, 10, 20, 30));
    Ref<Sprite> sprite = LoadSprite(path);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect().width, 4);
    EXPECT_EQ(sprite->rect().height, 2);
    EXPECT_EQ(sprite->rect().x, 0);
    EXPECT_EQ(sprite->pivot().x, 0.5f);
    EXPECT_EQ(sprite->pivot().y, 0.5f);
    EXPECT_EQ(sprite->pixelsPerUnit(), Sprite::kDefaultPixelsPerUnit);
    EXPECT_EQ(sprite->texture()->GetPixel(3, 1).g, 20);

    // Cached: the same sprite before the call returns, even once the file has changed.
    Write(path, ContentDir::Png(8, 8, 1, 2, 3));
    SpriteLoad again;
    loader().LoadSprite(path, again.callback());
    EXPECT_TRUE(again.called);
    EXPECT_EQ(again.sprite, sprite);

    // The file's existence is asked first: a deleted file gives nothing, cached or not.
    fs::remove(path);
    SpriteLoad gone;
    loader().LoadSprite(path, gone.callback());
    EXPECT_TRUE(gone.called);
    EXPECT_FALSE(gone.sprite);
    EXPECT_EQ(CountLog(LogType::Info, "CDNLoader LoadSprite " + path + " not exist"), 1);
    EXPECT_TRUE(sprite) << "the cached sprite lives on";
}

TEST_F(CDNLoaderTest, TwoFirstLoadsInOneFrameBothGetASpriteAndTheLastOneIsCached) {
    const std::string path = PathOf("twice.png");
    Write(path, ContentDir::Png(2, 2, 1, 1, 1));
    SpriteLoad first, second;
    loader().LoadSprite(path, first.callback());
    loader().LoadSprite(path, second.callback());
    EXPECT_FALSE(first.called || second.called);
    ASSERT_TRUE(StepUntil([&] { return first.called && second.called; }));
    ASSERT_TRUE(first.sprite && second.sprite);
    EXPECT_NE(first.sprite, second.sprite);

    SpriteLoad third;
    loader().LoadSprite(path, third.callback());
    EXPECT_EQ(third.sprite, second.sprite);
    StepFrames(2);
    EXPECT_TRUE(first.sprite) << "the replaced sprite still belongs to its caller";
    EXPECT_TRUE(first.sprite->texture());

    // Destroying the loader destroys all it made; a new one decodes the file anew.
    engine::Object::Destroy(loader().gameObject());
    StepFrames();
    EXPECT_FALSE(first.sprite);
    EXPECT_FALSE(second.sprite);
    Ref<Sprite> fresh = LoadSprite(path);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(CountLog(LogType::Info, "creating singleton CDNLoader"), 2);
}

TEST_F(CDNLoaderTest, AFileThatIsNoImageIsReportedAndNotCached) {
    const std::string path = PathOf("bad.png");
    Write(path, "not a picture");
    EXPECT_FALSE(LoadSprite(path));
    EXPECT_EQ(CountLog(LogType::Info, "CDNLoader LoadSpriteEnumerator error " + path), 1);

    Write(path, ContentDir::Png(1, 1, 0, 0, 0));
    EXPECT_TRUE(LoadSprite(path));
}

// A load in flight when the loader goes (the game restart) ends unseen; one in flight when the
// world goes never calls back into the next world.
TEST_F(CDNLoaderTest, LoadsInFlightEndHarmlesslyWhenTheLoaderOrTheWorldGoes) {
    Write(PathOf("pic.png"), ContentDir::Png(2, 2, 1, 1, 1));
    Write(PathOf("text.txt"), "t");
    SpriteLoad sprite;
    loader().LoadSprite(PathOf("pic.png"), sprite.callback());
    // Gone at once: a completion the worker had already posted must not reach it either.
    engine::Object::DestroyImmediate(loader().gameObject());
    // The text is read after the picture, on the same thread.
    EXPECT_EQ(LoadText(PathOf("text.txt")), "t");
    StepFrames(2);
    EXPECT_FALSE(sprite.called);

    Write(PathOf("pic.png"), ContentDir::Png(2, 2, 1, 1, 1));
    int calls = 0;
    loader().LoadSprite(PathOf("pic.png"), [&](Sprite*) { ++calls; });
    loader().LoadText(PathOf("text.txt"), [&](const std::optional<std::string>&) { ++calls; });
    CDNWriter::WriteFileBytesAsync(PathOf("out.bin"), std::string(1 << 20, 'x'),
                                   [&](bool) { ++calls; });
    NewWorld();
    StepFrames(5);
    EXPECT_EQ(calls, 0);
}

}  // namespace
