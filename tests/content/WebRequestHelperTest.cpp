#include "content/WebRequestHelper.h"
#include "content/lua_content.h"
#include "engine/lua/LuaTest.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Gunzip(const Bytes& stream) {
    return WebRequestHelper::Uncompress(stream, 1 << 20);
}

TEST(WebRequestHelperTest, TheFlipIsKeyedByTheLengthAndUndoesItself) {
    for (size_t length : {1, 3, 254, 255, 256, 510, 511}) {
        SCOPED_TRACE(length);
        Bytes bytes(length);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        Bytes flipped = bytes;
        WebRequestHelper::TolvarFlip(flipped);
        const auto key = static_cast<uint8_t>(length % 255);
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ(flipped[i], static_cast<uint8_t>(~bytes[i] ^ key)) << i;
        WebRequestHelper::TolvarFlip(flipped);
        EXPECT_EQ(flipped, bytes);
    }
}

TEST(WebRequestHelperTest, ARequestIsTheGzipOfItsFlippedUtf8) {
    Bytes wire = WebRequestHelper::FlipRequestData("abc");
    ASSERT_GE(wire.size(), 3u);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 3), (Bytes{0x1f, 0x8b, 0x08}));
    EXPECT_EQ(Gunzip(wire), (Bytes{0x9d, 0x9e, 0x9f}));

    // The key comes from the count of UTF-8 bytes (9 here), not of characters.
    const std::string text = "登录成";
    Bytes flipped = Gunzip(WebRequestHelper::FlipRequestData(text));
    WebRequestHelper::TolvarFlip(flipped);
    EXPECT_EQ(std::string(flipped.begin(), flipped.end()), text);
}

TEST(WebRequestHelperTest, AnAnswerIsFlippedBackInPlace) {
    Bytes bytes{0x9d, 0x9e, 0x9f};
    EXPECT_EQ(WebRequestHelper::FlipRespondData(bytes), "abc");
    EXPECT_EQ(bytes, (Bytes{'a', 'b', 'c'}));
}

// The empty text travels as the gzip stream of zero bytes (20 bytes: header, an empty final
// block, the trailer); no answer bytes are the empty text.
TEST(WebRequestHelperTest, EmptyPayloads) {
    Bytes wire = WebRequestHelper::FlipRequestData("");
    EXPECT_EQ(wire, WebRequestHelper::Compress({}));
    EXPECT_EQ(wire.size(), 20u);
    EXPECT_TRUE(Gunzip(wire).empty());
    Bytes none;
    EXPECT_EQ(WebRequestHelper::FlipRespondData(none), "");
    EXPECT_TRUE(Gunzip({}).empty());
}

TEST(WebRequestHelperTest, MembersOneAfterAnotherReadAsOne) {
    Bytes first = WebRequestHelper::Compress(Bytes{'a', 'b'});
    Bytes second = WebRequestHelper::Compress(Bytes{'c'});
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(Gunzip(first), (Bytes{'a', 'b', 'c'}));
}

TEST(WebRequestHelperTest, HostileStreamsFailWithAReason) {
    const Bytes good = WebRequestHelper::Compress(Bytes(5000, 'x'));
    Bytes damaged = good;
    damaged[damaged.size() - 6] ^= 0xff;  // inside the checksum
    Bytes trailing = good;
    trailing.push_back('!');
    struct Case {
        const char* what;
        Bytes stream;
        const char* reason;
    };
    const Case cases[] = {
        {"not gzip", Bytes{'h', 'e', 'l', 'l', 'o'}, "damaged"},
        {"header only", Bytes(good.begin(), good.begin() + 10), "cut short"},
        {"trailer cut", Bytes(good.begin(), good.end() - 1), "cut short"},
        {"checksum wrong", damaged, "damaged"},
        {"garbage after the member", trailing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Gunzip(c.stream);
            ADD_FAILURE() << "no error";
        } catch (const GzipError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(WebRequestHelperTest, WhatAStreamHoldsIsBounded) {
    const Bytes stream = WebRequestHelper::Compress(Bytes(4096, 'z'));
    EXPECT_EQ(WebRequestHelper::Uncompress(stream, 4096).size(), 4096u);
    EXPECT_THROW(WebRequestHelper::Uncompress(stream, 4095), GzipError);

    // A bomb: 16 MB of zeros in a few kilobytes, against a limit of 1 MB from the settings.
    testing_support::TempSettings settings(
        testing_support::SettingsWithNumber("webRequest", "maxUncompressedBytes", 1 << 20));
    testing_support::ProcessSettingsOverride use(settings.path());
    const Bytes bomb = WebRequestHelper::Compress(Bytes(16 << 20, 0));
    ASSERT_LT(bomb.size(), 20000u);
    try {
        WebRequestHelper::Uncompress(bomb);
        ADD_FAILURE() << "no error";
    } catch (const GzipError& e) {
        EXPECT_STREQ(e.what(), "gunzip: the stream holds more than 1048576 bytes");
    }
}

class LuaWebRequestHelperTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        RegisterContentApi(state());
    }
};

TEST_F(LuaWebRequestHelperTest, ScriptsFlipByteStrings) {
    EXPECT_EQ(Eval<std::string>("WebRequestHelper.FlipRespondData('\\x9D\\x9E\\x9F')"), "abc");
    EXPECT_EQ(Eval<std::string>("WebRequestHelper.FlipRequestData('abc'):sub(1, 2)"), "\x1f\x8b");
    // A Lua string cannot change: the script's own bytes stay as they were.
    Run("wire = '\\x9D\\x9E\\x9F' WebRequestHelper.FlipRespondData(wire)");
    EXPECT_EQ(Eval<std::string>("wire"), "\x9d\x9e\x9f");
}

}  // namespace
