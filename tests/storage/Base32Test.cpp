/*
 * Checks the codec that turns a 32-bit integer into seven characters of an alphabet read from the
 * settings, and back again. The tests of Encode and Decode build their expected texts from
 * positions in the configured alphabet, so they do not depend on the order of its characters. The
 * inner steps, opened by the helper struct, work on spans and report bad input by returning false,
 * whereas Decode answers 0 for a text of the wrong length. The last test feeds temporary settings
 * files to the alphabet reader, which throws for a bad one.
 */
#include "engine/core/Settings.h"
#include "storage/Base32.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>

// The codec underneath Encode and Decode, reached through the class's test friend.
struct Base32Internals {
    static int GetEncode32Length(int bytes) { return Base32::GetEncode32Length(bytes); }
    static int GetDecode32Length(int bytes) { return Base32::GetDecode32Length(bytes); }
    static bool Encode32(std::span<const uint8_t> in, std::span<uint8_t> out) {
        return Base32::Encode32(in, out);
    }
    static bool Decode32(std::span<const uint8_t> in, std::span<uint8_t> out) {
        return Base32::Decode32(in, out);
    }
    static bool Map32(std::span<uint8_t> symbols, std::string_view alphabet) {
        return Base32::Map32(symbols, alphabet);
    }
};

namespace {

std::string Alphabet() {
    return Base32::ReadAlphabet(engine::Settings::Instance());
}

TEST(Base32, DecodeUndoesEncodeForEveryKindOfValue) {
    std::vector<int32_t> values = {0,
                                   1,
                                   -1,
                                   31,
                                   32,
                                   255,
                                   256,
                                   std::numeric_limits<int32_t>::max(),
                                   std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::min() + 1};
    // Every single bit on its own; the shift is done unsigned so that bit 31 is well defined.
    for (int shift = 0; shift < 32; ++shift)
        values.push_back(static_cast<int32_t>(1u << shift));
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int i = 0; i < 100000; ++i)
        values.push_back(static_cast<int32_t>(random()));

    std::string alphabet = Alphabet();
    for (int32_t v : values) {
        std::string text = Base32::Encode(v);
        // 32 bits at five to a symbol need ceil(32 / 5) = 7 symbols, whatever the value.
        ASSERT_EQ(text.size(), 7u) << v;
        ASSERT_EQ(text.find_first_not_of(alphabet), std::string::npos) << text;
        ASSERT_EQ(Base32::Decode(text), v) << text;
    }
}

TEST(Base32, EncodesLeastSignificantByteFirstInTheConfiguredAlphabet) {
    std::string a = Alphabet();
    // Zero has no bit set, so all seven symbols have index 0. Leading zeros are not dropped.
    EXPECT_EQ(Base32::Encode(0), std::string(7, a[0]));
    EXPECT_EQ(Base32::Decode(std::string(7, a[0])), 0);
    // Byte 0x01 first: bits 00000 00100 00000 ...
    EXPECT_EQ(Base32::Encode(1), (std::string{a[0], a[4], a[0], a[0], a[0], a[0], a[0]}));
    // 0x80 as the fourth byte is bit 15 of the 40: the lowest bit of symbol 4.
    EXPECT_EQ(Base32::Encode(std::numeric_limits<int32_t>::min()),
              std::string(4, a[0]) + a[1] + std::string(2, a[0]));
}

TEST(Base32, DecodeIsZeroForTextsOfTheWrongLength) {
    // The value is not zero, so a Decode that ignored the length of the full text plus one symbol
    // could not pass by chance.
    std::string text = Base32::Encode(123456);
    for (const std::string& s :
         {text.substr(0, 6), text + text[0], std::string(), text.substr(0, 1)}) {
        // Zero is also the proper result for the text of 0, so a caller can't tell a text of the
        // wrong length from that value.
        EXPECT_EQ(Base32::Decode(s), 0) << s;
    }
}

TEST(Base32, TheLowThreeBitsOfTheLastSymbolAndUnknownCharactersDoNotCount) {
    std::string a = Alphabet();
    std::string text = Base32::Encode(-987654321);
    // Seven symbols hold 35 bits, so the last one carries two bits of the value and three zeros,
    // and its index is a multiple of 8. Here the bytes are 4F 97 21 C5; the last two bits are 01,
    // which gives 01000 = 8, and the loop tries 9 to 15.
    size_t last = a.find(text[6]);
    ASSERT_EQ(last % 8, 0u);
    for (size_t low = 1; low < 8; ++low) {
        std::string other = text;
        other[6] = a[last + low];
        EXPECT_EQ(Base32::Decode(other), -987654321) << low;
    }
    // Characters outside the alphabet, lower case and non-ASCII ones among them, count as a[0].
    std::string zeroFirst = std::string(1, a[0]) + text.substr(1);
    // The last entry is one character of three bytes. It replaces a single symbol, so the length
    // has to be counted in characters: counted in bytes, the text would be 9 long and decode to 0.
    for (const std::string& unknown :
         {std::string("L"), std::string("o"), std::string("1"),
          std::string(1, static_cast<char>(std::tolower(a[0]))), std::string("\xE4\xB8\xAD")}) {
        EXPECT_EQ(Base32::Decode(unknown + text.substr(1)), Base32::Decode(zeroFirst)) << unknown;
    }
}

TEST(Base32, HelperLengthsAndBadArguments) {
    EXPECT_EQ(Base32Internals::GetEncode32Length(4), 7);
    EXPECT_EQ(Base32Internals::GetEncode32Length(5), 8);
    EXPECT_EQ(Base32Internals::GetDecode32Length(7), 4);
    EXPECT_EQ(Base32Internals::GetDecode32Length(8), 5);

    // The output has room to spare, so the refusals below are due to the input alone.
    std::array<uint8_t, 16> out{};
    EXPECT_FALSE(Base32Internals::Encode32({}, out));
    EXPECT_FALSE(Base32Internals::Decode32({}, out));
    // Symbols run from 0 to 31, so 32 is the first value out of range; the valid 3 before it must
    // not be enough.
    std::array<uint8_t, 2> bad = {3, 32};
    EXPECT_FALSE(Base32Internals::Decode32(bad, out));
    EXPECT_FALSE(Base32Internals::Map32(bad, Alphabet()));

    // Partial groups: r bytes give ceil(8r/5) symbols, s symbols floor(5s/8) bytes.
    std::array<uint8_t, 6> six = {0xFF, 0x00, 0xAA, 0x55, 0x12, 0x34};
    std::array<uint8_t, 10> symbols{};
    ASSERT_TRUE(Base32Internals::Encode32(six, symbols));
    std::array<uint8_t, 6> back{};
    ASSERT_TRUE(Base32Internals::Decode32(symbols, back));
    // Six bytes cross a five-byte group: 48 bits take 10 symbols, and the 50 bits of those give 6
    // whole bytes back.
    EXPECT_EQ(back, six);
}

TEST(Base32, SettingsRefuseAnAlphabetThatBreaksTheRule) {
    std::string good = Alphabet();
    std::string withL = good;
    withL[0] = 'L';
    std::string twice = good;
    twice[1] = twice[0];
    std::string lower = good;
    // A valid alphabet has 32 different characters and just eight of them can be digits, so a
    // letter is found.
    size_t letter = lower.find_first_not_of("23456789");
    lower[letter] = static_cast<char>(std::tolower(lower[letter]));
    // In order: one character short, one too many, a letter left out of the set, a repeat, a
    // lower-case letter, and the digit 1 in place of the 9.
    for (const std::string& bad : {good.substr(1), good + "A", withL, twice, lower,
                                   std::string("ABCDEFGHIJKMNPQRSTUVWXYZ23456781")}) {
        testing_support::TempSettings file(R"({"base32": {"alphabet": ")" + bad + "\"}}");
        try {
            Base32::ReadAlphabet(file.Load());
            ADD_FAILURE() << bad;
        } catch (const engine::SettingsError& e) {
            // The message has to name both the setting and the file, so that whoever edits the
            // settings can find the mistake.
            EXPECT_NE(std::string(e.what()).find("base32.alphabet"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file.path()), std::string::npos) << e.what();
        }
    }
    // The characters in plain sorted order are accepted and come back unchanged.
    testing_support::TempSettings sorted(
        R"({"base32": {"alphabet": "ABCDEFGHIJKMNPQRSTUVWXYZ23456789"}})");
    EXPECT_EQ(Base32::ReadAlphabet(sorted.Load()), "ABCDEFGHIJKMNPQRSTUVWXYZ23456789");
}

}  // namespace
