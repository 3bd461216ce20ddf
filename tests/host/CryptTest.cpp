#include "host/Crypt.h"

#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

TEST(Crypt, KeyComesFromTheSettings) {
    std::string key = Crypt::Key();
    EXPECT_EQ(key, engine::Settings::Instance().GetString("scriptCipher.key"));
    EXPECT_EQ(key.size(), 61u);
}

TEST(Crypt, CombinesByteIWithKeyCharacterIModulo61) {
    const std::string key = Crypt::Key();
    std::vector<uint8_t> zeros(200, 0);
    auto out = Crypt::CryptBytes(zeros);
    ASSERT_EQ(out.size(), zeros.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], static_cast<uint8_t>(key[i % 61])) << "byte " << i;
    EXPECT_EQ(out[61], static_cast<uint8_t>(key[0])) << "byte 61 starts the key over";
    EXPECT_EQ(out[62], static_cast<uint8_t>(key[1]));
}

TEST(Crypt, IsItsOwnInverseForAnyLength) {
    for (size_t length : {0u, 1u, 60u, 61u, 62u, 122u, 1000u}) {
        std::vector<uint8_t> plain(length);
        std::iota(plain.begin(), plain.end(), uint8_t(7));
        const std::vector<uint8_t> original = plain;
        auto ciphered = Crypt::CryptBytes(plain);
        EXPECT_EQ(plain, original) << "the input is left as it was";
        EXPECT_EQ(ciphered.size(), length);
        if (length > 0) {
            EXPECT_NE(ciphered, plain);
        }
        EXPECT_EQ(Crypt::CryptBytes(ciphered), plain) << length;
    }
    EXPECT_EQ(Crypt::CryptBytes(Crypt::CryptBytes(std::string_view("print('hi')"))), "print('hi')");
}

TEST(Crypt, Sha1HashStringIsLowercaseHex) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"你好", "440ee0853ad1e99f962b63e459ef992d7c211722"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(Crypt::SHA1HashString(text), digest) << text;
}

}  // namespace

namespace {

TEST(Crypt, AMalformedKeyIsASettingsError) {
    auto file = std::filesystem::temp_directory_path() / "vesk-crypt-short-key.json";
    std::ofstream(file) << R"({"scriptCipher": {"key": "too short"}})";
    const char* old = std::getenv("VESK_SETTINGS");
    std::string saved = old ? old : "";
    setenv("VESK_SETTINGS", file.c_str(), 1);
    engine::Settings::Reset();
    EXPECT_THROW(Crypt::CryptBytes(std::string_view("x")), engine::SettingsError);
    if (old)
        setenv("VESK_SETTINGS", saved.c_str(), 1);
    else
        unsetenv("VESK_SETTINGS");
    engine::Settings::Reset();
    std::filesystem::remove(file);
    EXPECT_EQ(Crypt::Key().size(), 61u);
}

}  // namespace
