#include "engine/core/Settings.h"
#include "storage/DesEncryption.h"
#include "storage/EncryptionHandler.h"
#include "storage/EncryptionHelper.h"
#include "storage/TextEncoding.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

TEST(EncryptionHandler, Md5MatchesRfc1321) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},  // leading zero digit kept
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"\xE4\xB8\xAD\xE6\x96\x87",
         "a7bac2239fcdcb3a067903d8077c4a07"},  // UTF-8 bytes of Chinese text
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncryptionHandler::GetMD5(c.text), c.digest) << c.text;
}

TEST(EncryptionHandler, Md5OfAFileOrEmptyWhenThereIsNone) {
    auto dir = std::filesystem::temp_directory_path() / ("vesk-md5-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "f.bin").string();
    std::ofstream(path, std::ios::binary) << "message digest";

    EXPECT_EQ(EncryptionHandler::GetMD5ByFile(path), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(EncryptionHandler::GetMD5ByFile((dir / "missing").string()), "");
    EXPECT_EQ(EncryptionHandler::GetMD5ByFile(dir.string()), "");  // a directory is no file
    EXPECT_EQ(EncryptionHandler::GetMD5ByFile(path + std::string("\0x", 2)), "");
    std::filesystem::remove_all(dir);
}

TEST(EncryptionHandler, HmacSha256MatchesPublishedVectors) {
    struct Case {
        std::string key, data;
        const char* digest;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
        {"key", "The quick brown fox jumps over the lazy dog",
         "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptionHandler::GetHMAC_SHA256HEX(c.key, c.data), c.digest) << c.key;
        std::string text = EncryptionHandler::GetHMAC_SHA256(c.key, c.data);
        EXPECT_EQ(text, TextEncoding::Utf8WithReplacement(FromHex(c.digest)));
        EXPECT_TRUE(TextEncoding::IsValidUtf8(text));
    }
    // Key and data go through ASCII: each other character is one '?'.
    EXPECT_EQ(EncryptionHandler::GetHMAC_SHA256HEX("k", "\xE4\xB8\xAD"),
              "5960d61318b330c6555b6e019c57bd9497c2891507d186d1248850a41a5341e7");
    EXPECT_EQ(EncryptionHandler::GetHMAC_SHA256HEX("\xE4\xB8\xAD", "x"),
              EncryptionHandler::GetHMAC_SHA256HEX("?", "x"));
}

TEST(EncryptionHandler, HmacSha1UsesTheKeyOfTheSettings) {
    struct Case {
        const char* keyJson;
        const char* data;
        const char* digest;
    };
    const Case cases[] = {
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {R"(\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b\u000b)",
         "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
    };
    for (const auto& c : cases) {
        testing_support::TempSettings file(std::string(R"({"hmacSha1": {"key": ")") + c.keyJson +
                                           "\"}}");
        testing_support::ProcessSettingsOverride use(file.path());
        EXPECT_EQ(EncryptionHandler::GetHMAC_SHA1(c.data),
                  TextEncoding::Utf8WithReplacement(FromHex(c.digest)));
    }
}

TEST(EncryptionHandler, CipherTextLengthIsWholeBlocks) {
    struct Case {
        size_t plain, cipher;
    };
    for (auto c : {Case{1, 8}, Case{8, 8}, Case{9, 16}, Case{16, 16}, Case{17, 24}}) {
        EXPECT_EQ(EncryptionHandler::Encrypt(std::string(c.plain, 'x')).size(), c.cipher)
            << c.plain;
    }
    EXPECT_EQ(EncryptionHandler::Encrypt(""), "");
}

TEST(EncryptionHandler, EncryptIsTheConfiguredDesOverZeroPaddedBlocks) {
    const auto& settings = engine::Settings::Instance();
    DesEncryption des;
    des.Reset();
    des.SetKey(settings.GetString("des.key"));
    des.ProduceSubKey();
    std::string expected;
    for (std::string block : {std::string("abcdefgh"), std::string("ij\0\0\0\0\0\0", 8)}) {
        des.SetMsg(block);
        des.Crypte();
        expected.append(des.m_cryptedMsg.begin(), des.m_cryptedMsg.end());
    }
    EXPECT_EQ(EncryptionHandler::Encrypt("abcdefghij"), expected);
    EXPECT_EQ(EncryptionHandler::Encrypt("abcdefghij"), expected);  // deterministic
}

TEST(EncryptionHandler, DecryptRoundTripsTextWithoutZeroCharacters) {
    const std::string texts[] = {
        "a",
        "12345678",
        "hello, world",
        "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C",  // Chinese
        "\xF0\x9F\x98\x80 emoji",
        std::string(1000, 'z') + "\xC3\xA9",
    };
    for (const auto& text : texts)
        EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt(text)), text);

    EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt(std::string("a\0b", 3))), "ab");
    EXPECT_EQ(EncryptionHandler::Decrypt(EncryptionHandler::Encrypt("abcdefgh").substr(0, 7)), "");
    EXPECT_EQ(EncryptionHandler::Decrypt(""), "");
}

TEST(EncryptionHandler, DecryptOfDamagedCipherTextIsValidText) {
    for (uint8_t seed = 0; seed < 32; ++seed) {
        std::string garbage(16, '\0');
        for (size_t i = 0; i < garbage.size(); ++i)
            garbage[i] = static_cast<char>(seed * 37 + i * 101);
        EXPECT_TRUE(TextEncoding::IsValidUtf8(EncryptionHandler::Decrypt(garbage)));
    }
}

TEST(EncryptionHelper, ConvertsByteForByteAndEmptyToNull) {
    std::string cipher("\x00\x7f\x80\xff", 4);
    auto bytes = EncryptionHelper::String2BytesForEncryption(cipher);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{0x00, 0x7f, 0x80, 0xff}));
    EXPECT_EQ(EncryptionHelper::Bytes2StringForEncryption(*bytes), cipher);
    EXPECT_FALSE(EncryptionHelper::String2BytesForEncryption("").has_value());
    EXPECT_FALSE(EncryptionHelper::Bytes2StringForEncryption({}).has_value());
    EXPECT_TRUE(EncryptionHelper::IsNullOrEmpty(""));
    EXPECT_FALSE(EncryptionHelper::IsNullOrEmpty("a"));
}

}  // namespace
