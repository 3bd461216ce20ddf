// The asset types, loaded from the test content that the content build packs from
// tests/fixtures/content/src.

#include "engine/assets/AudioClip.h"
#include "engine/assets/ContentSystem.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/SdfFont.h"
#include "engine/assets/SkeletalAnimation.h"
#include "engine/assets/SkeletonData.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "fixtures/ContentDir.h"
#include "fixtures/ContentTest.h"

using namespace engine;
using testing_support::ContentDir;

namespace {

class AssetTypesTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        Open(VESK_FIXTURE_CONTENT);
    }
    template <typename T>
    T* Load(const std::string& key) {
        auto load = Wait(content->LoadAsset<T>(key));
        EXPECT_TRUE(load.succeeded()) << key << ": " << load.error();
        return load.result().get();
    }
};

TEST_F(AssetTypesTest, TextsAndScripts) {
    auto* hello = Load<TextAsset>("Assets/Texts/hello.txt");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->text(), "你好, content\n");
    auto scripts = content->FindLocations("Lua");
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].primaryKey,
              "Assets/Scripts/EncryptLua/Lua/UI/Window/ShopWindow.lua.bytes");
    EXPECT_EQ(scripts[1].primaryKey, "Assets/Scripts/EncryptLua/Lua/main.lua.bytes");
    EXPECT_EQ(Load<TextAsset>(scripts[1].primaryKey)->name(), "main.lua");
}

TEST_F(AssetTypesTest, TexturesAndAtlases) {
    auto* icon = Load<Texture2D>("Assets/Textures/icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 4);
    EXPECT_EQ(icon->height(), 2);
    EXPECT_EQ(icon->GetPixel(0, 0), Color32(255, 0, 0, 255)) << "row 0 is the top row";
    EXPECT_EQ(icon->GetPixel(3, 1), Color32(0, 0, 255, 128));

    auto* atlas = Load<SpriteAtlas>("Assets/Atlas/ui.spriteatlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->spriteCount(), 2);
    Sprite* frame = atlas->GetSprite("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->texture(), atlas->texture());
    EXPECT_EQ(frame->texture()->width(), 16);
    EXPECT_FLOAT_EQ(frame->rect().x, 8);
    EXPECT_FLOAT_EQ(frame->pixelsPerUnit(), 50);
    EXPECT_EQ(frame->pivot(), Vector2(0, 0));
    EXPECT_EQ(atlas->GetSprite("button")->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(atlas->GetSprite("none"), nullptr);
}

TEST_F(AssetTypesTest, AudioClips) {
    auto* click = Load<AudioClip>("Assets/Audio/click.wav");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->channels(), 2);
    EXPECT_EQ(click->frequency(), 8000);
    EXPECT_EQ(click->samples(), 4000);
    EXPECT_FLOAT_EQ(click->length(), 0.5f);
}

TEST_F(AssetTypesTest, FontsAndMaterials) {
    auto* font = Load<SdfFont>("Assets/Fonts/body.sdffont");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphCount(), 2);
    ASSERT_NE(font->GetGlyph('A'), nullptr);
    EXPECT_EQ(font->GetGlyph('A')->offset, Vector2(0, 1));
    EXPECT_FLOAT_EQ(font->GetGlyph('B')->advance, 9);
    EXPECT_EQ(font->GetGlyph('C'), nullptr);
    EXPECT_FLOAT_EQ(font->lineHeight(), 40);
    ASSERT_NE(font->material(), nullptr);
    EXPECT_EQ(font->material()->shader(), "UI/SdfText");
    EXPECT_FLOAT_EQ(font->material()->GetFloat("_OutlineWidth"), 0.1f);
    EXPECT_FLOAT_EQ(font->material()->GetFloat("_Missing", -1), -1);
    EXPECT_EQ(font->material()->mainTexture(), font->atlas()) << "one texture, loaded once";
}

TEST_F(AssetTypesTest, SkeletonsAndTheirAnimation) {
    auto* hero = Load<SkeletonData>("Assets/Skeletons/hero.skeleton");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->bones().size(), 3u);
    EXPECT_EQ(hero->FindBone("head")->parent, "body");
    ASSERT_NE(hero->atlas(), nullptr);
    EXPECT_EQ(hero->atlas()->spriteCount(), 2);

    auto* animation = GameObject::Create("hero")->AddComponent<SkeletalAnimation>();
    animation->Initialize(hero);
    EXPECT_EQ(animation->animationName(), "idle") << "the first animation starts";
    StepFrames(30);  // 0.6 s
    EXPECT_NEAR(animation->time(), 0.6f, 1e-3f);
    StepFrames(30);  // 1.2 s: a loop of 1 s starts over
    EXPECT_NEAR(animation->time(), 0.2f, 1e-3f);
    EXPECT_FALSE(animation->SetAnimation("fly", true));
    ASSERT_TRUE(animation->SetAnimation("attack", false));
    StepFrames(50);
    EXPECT_FLOAT_EQ(animation->time(), 0.5f) << "a clip that does not loop holds at its end";
    EXPECT_TRUE(animation->isComplete());
}

TEST_F(AssetTypesTest, ATemplateWithASkeletalAnimation) {
    auto window = Wait(content->Instantiate("Assets/Prefabs/Window/ForceUpdateWindow.prefab",
                                            Vector3::zero(), Quaternion::identity()));
    ASSERT_TRUE(window.succeeded()) << window.error();
    auto* animation = window.result()->GetComponentsInChildren<SkeletalAnimation>().at(0);
    ASSERT_NE(animation->skeletonData(), nullptr);
    EXPECT_EQ(animation->skeletonData()->name(), "hero");
    EXPECT_EQ(animation->animationName(), "idle");
    EXPECT_EQ(window.result()->transform()->Find("Hero")->localPosition(), Vector3(0, -50, 0));
}

TEST(WavFiles, ReadsPcmAndFloatAndRefusesTheRest) {
    std::string error;
    auto mono = ReadWav(ContentDir::Wav(1, 22050, 22050), &error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->frequency, 22050);
    EXPECT_EQ(AudioClip("mono", *mono).length(), 1.0f);

    std::string good = ContentDir::Wav(2, 8000, 10);
    auto patched = [&](size_t at, std::string bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    std::string floating = patched(20, std::string("\x03\x00", 2));
    floating.replace(34, 2, std::string("\x20\x00", 2));
    auto asFloat = ReadWav(floating, &error);
    ASSERT_TRUE(asFloat) << error;
    EXPECT_TRUE(asFloat->floatSamples);

    const std::vector<std::pair<std::string, std::string>> bad = {
        {"", "not a RIFF/WAVE"},
        {"RIFF\0\0\0\0WAVX", "not a RIFF/WAVE"},
        {good.substr(0, 12) + good.substr(36), "no format chunk"},
        {good.substr(0, 36), "no data chunk"},
        {good.substr(0, good.size() - 1), "runs past the end"},
        {patched(40, "\xff\xff\xff\x7f"), "runs past the end"},
        {patched(16, std::string("\x08\x00\x00\x00", 4)), "too short"},
        {patched(20, std::string("\x02\x00", 2)), "unsupported sample format 2"},
        {patched(34, std::string("\x0c\x00", 2)), "unsupported PCM sample size 12"},
        {patched(22, std::string("\x00\x00", 2)), "zero channels"},
    };
    for (const auto& [bytes, reason] : bad) {
        error.clear();
        EXPECT_FALSE(ReadWav(bytes, &error));
        EXPECT_NE(error.find(reason), std::string::npos) << error << " / " << reason;
    }
}

TEST(JsonAssets, RefuseInconsistentDefinitions) {
    SpriteAtlas::Definition twice;
    twice.sprites = {{"a", Rect(0, 0, 1, 1)}, {"a", Rect(1, 0, 1, 1)}};
    EXPECT_THROW(SpriteAtlas("atlas", twice), ContentError);
    Texture2D texture("t", 4, 4, std::vector<uint8_t>(64));
    SpriteAtlas::Definition outside;
    outside.texture = &texture;
    outside.sprites = {{"a", Rect(2, 2, 4, 4)}};
    EXPECT_THROW(SpriteAtlas("atlas", outside), ContentError);

    SkeletonData::Definition orphan;
    orphan.bones = {{"arm", "body"}, {"body", ""}};
    EXPECT_THROW(SkeletonData("s", orphan), ContentError) << "a parent comes before its bones";
    SkeletonData::Definition negative;
    negative.animations = {{"run", -1}};
    EXPECT_THROW(SkeletonData("s", negative), ContentError);

    SdfFont::Definition glyphs;
    glyphs.glyphs = {{65, {}, {}, 1}, {65, {}, {}, 2}};
    EXPECT_THROW(SdfFont("f", glyphs), ContentError);
}

}  // namespace
