/*
 * Checks a cipher of eight-byte keys and blocks against three references: published vectors,
 * OpenSSL, and a slow implementation written here that keeps one boolean per bit. The first two
 * apply to the standard substitution boxes; the third works with whatever table it is given, so it
 * can judge the configured one. Values travel through the tests as 64-bit words, and small
 * converters turn them into the strings and byte arrays the class takes. The cipher object works
 * in steps on its own members, so subkeys have to be produced after the key is set and before a
 * block is run.
 */
#include "engine/core/Settings.h"
#include "storage/DesEncryption.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <vector>

namespace {

using Block = DesEncryption::Block;

// Char2Bit writes its result through the second argument, so the word needs no initial value.
uint64_t Bits(const Block& block) {
    uint64_t bits;
    DesEncryption::Char2Bit(block, bits);
    return bits;
}

// The first byte of the block is the highest byte of the word: 0x0123456789ABCDEF gives 0x01 in
// block[0] and 0xEF in block[7].
Block BlockOf(uint64_t bits) {
    Block block;
    for (int i = 0; i < 8; ++i)
        block[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    return block;
}

// Built from a range, so zero bytes stay in the string and its size is 8 for every word. The
// string views made from it are good until the end of the calling expression, which is long enough
// for the helpers below.
std::string Chars(uint64_t bits) {
    Block block = BlockOf(bits);
    return std::string(block.begin(), block.end());
}

// One block through the calling order the block string cipher uses.
uint64_t Encipher(const DesEncryption::SBoxTable& table, std::string_view key,
                  std::string_view msg) {
    DesEncryption des(table);
    des.Reset();
    des.SetKey(key);
    des.ProduceSubKey();
    des.SetMsg(msg);
    des.Crypte();
    // The result is kept twice, as bytes and as a word, and both forms must agree.
    EXPECT_EQ(Bits(des.m_cryptedMsg), des.m_bCryptedMsg);
    return des.m_bCryptedMsg;
}

// The key steps are the same as for enciphering; only the last step and the way the block gets in
// differ.
uint64_t Decipher(const DesEncryption::SBoxTable& table, std::string_view key, uint64_t cipher) {
    DesEncryption des(table);
    des.Reset();
    des.SetKey(key);
    des.ProduceSubKey();
    // The cipher text goes straight into the members that Crypte would have filled, first as bytes
    // and then as the word derived from them, so both forms are set before Decipher runs.
    des.m_cryptedMsg = BlockOf(cipher);
    DesEncryption::Char2Bit(des.m_cryptedMsg, des.m_bCryptedMsg);
    des.Decipher();
    EXPECT_EQ(Bits(des.m_decipher), des.m_bDecipher);
    return des.m_bDecipher;
}

const DesEncryption::SBoxTable& Standard() {
    return DesEncryption::StandardSBoxes();
}

TEST(DesEncryption, ReproducesThePublishedVectorsWithTheStandardBoxes) {
    struct Vector {
        uint64_t key, plain, cipher;
    };
    const Vector vectors[] = {
        {0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
        {0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
        {0x0E329232EA6D0D73, 0x8787878787878787, 0x0000000000000000},
        {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Encipher(Standard(), Chars(v.key), Chars(v.plain)), v.cipher)
            << std::hex << v.key;
        EXPECT_EQ(Decipher(Standard(), Chars(v.key), v.cipher), v.plain) << std::hex << v.key;
    }
}

// OpenSSL's DES-ECB for random keys and blocks: the standard transform bit for bit.
TEST(DesEncryption, AgreesWithOpenSslForRandomKeysAndBlocks) {
    // Loading one provider stops the default one from loading by itself, so both are loaded
    // and kept until the process ends (the digests of other tests need the default one).
    struct Providers {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
        ~Providers() {
            // A provider that failed to load is null and is skipped.
            if (legacy)
                OSSL_PROVIDER_unload(legacy);
            if (fallback)
                OSSL_PROVIDER_unload(fallback);
        }
    };
    static Providers providers;
    // DES-ECB comes from the legacy provider, which an installation may lack; the test is then
    // skipped rather than failed.
    if (providers.legacy == nullptr)
        GTEST_SKIP() << "OpenSSL's legacy provider (DES) is not installed";
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    ASSERT_NE(cipher, nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();

    std::mt19937_64 random(7);
    for (int i = 0; i < 200; ++i) {
        uint64_t key = random(), plain = random();
        Block keyBytes = BlockOf(key), plainBytes = BlockOf(plain);
        // An update may write up to the input size plus one block less a byte, here 8 + 8 - 1 =
        // 15.
        unsigned char out[16];
        int length = 0;
        // The context is set up again for each key. ECB has no initialisation vector, hence the
        // null after the key.
        ASSERT_EQ(EVP_EncryptInit_ex2(context, cipher, keyBytes.data(), nullptr, nullptr), 1);
        // Without padding, eight bytes in are eight bytes out, and the update alone yields the
        // whole block.
        EVP_CIPHER_CTX_set_padding(context, 0);
        ASSERT_EQ(EVP_EncryptUpdate(context, out, &length, plainBytes.data(), 8), 1);
        ASSERT_EQ(length, 8);
        Block expected;
        std::copy(out, out + 8, expected.begin());
        EXPECT_EQ(Encipher(Standard(), Chars(key), Chars(plain)), Bits(expected));
    }
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
}

// The transform as the description states it, one boolean per bit, to check the table-driven
// one against with a table that differs from the standard.
class BitwiseDes {
public:
    // The table is held by reference, so it must outlive this object.
    explicit BitwiseDes(const DesEncryption::SBoxTable& table) : m_table(table) {}

    // Both directions share this path: deciphering differs only in taking the sixteen subkeys from
    // last to first.
    uint64_t Run(uint64_t keyWord, uint64_t blockWord, bool decipher) const {
        std::vector<bool> key = ToBits(keyWord, 64), block = ToBits(blockWord, 64);
        std::vector<bool> c(28), d(28);
        // The tables count bits from 1, starting at the left, hence the - 1 throughout. The key
        // tables skip positions 8, 16 and so on up to 64, so those key bits have no effect.
        for (int i = 0; i < 28; ++i)
            c[i] = key[kC0[i] - 1], d[i] = key[kD0[i] - 1];
        std::vector<std::vector<bool>> subkeys;
        for (int j = 0; j < 16; ++j) {
            // The halves are rotated further from where the last round left them, not from their
            // first state.
            for (int s = 0; s < kKeyOff[j]; ++s) {
                std::rotate(c.begin(), c.begin() + 1, c.end());
                std::rotate(d.begin(), d.begin() + 1, d.end());
            }
            std::vector<bool> joined(c);
            joined.insert(joined.end(), d.begin(), d.end());
            std::vector<bool> subkey(48);
            for (int l = 0; l < 48; ++l)
                subkey[l] = joined[kDi[l] - 1];
            subkeys.push_back(subkey);
        }
        std::vector<bool> left(32), right(32);
        for (int i = 0; i < 32; ++i)
            left[i] = block[kIp[i] - 1], right[i] = block[kIp[i + 32] - 1];
        for (int round = 0; round < 16; ++round) {
            std::vector<bool> f = Function(right, subkeys[decipher ? 15 - round : round]);
            // For booleans, "not equal" is exclusive or.
            for (int i = 0; i < 32; ++i)
                f[i] = f[i] != left[i];
            // The old right half has to be saved as the left one before it is overwritten; f was
            // already combined with the old left half above.
            left = right;
            right = f;
        }
        // The right half goes first. This swap after the last round is what lets the same rounds
        // undo themselves when the subkeys run backwards.
        std::vector<bool> joined(right);
        joined.insert(joined.end(), left.begin(), left.end());
        // This table undoes the first permutation: kIp[0] = 58 moves bit 58 to place 1, and
        // kBackIp[57] = 1 moves it back to place 58.
        std::vector<bool> out(64);
        for (int j = 0; j < 64; ++j)
            out[j] = joined[kBackIp[j] - 1];
        return FromBits(out);
    }

private:
    // The round function: widens 32 bits to 48, mixes in the subkey, replaces each group of six
    // bits by four from the table, and permutes the resulting 32.
    std::vector<bool> Function(const std::vector<bool>& r, const std::vector<bool>& subkey) const {
        std::vector<bool> x(48), s(32), out(32);
        for (int i = 0; i < 48; ++i)
            x[i] = r[kE[i] - 1] != subkey[i];
        for (int b = 0; b < 8; ++b) {
            auto bit = [&](int k) { return int(x[6 * b + k]); };
            // The outer two bits choose the row and the inner four the column. The group 011011
            // gives row 1 and column 1101 = 13, so entry 1 * 16 + 13 = 29 of box b.
            int row = bit(0) * 2 + bit(5);
            int column = bit(1) * 8 + bit(2) * 4 + bit(3) * 2 + bit(4);
            int value = m_table[b][row * 16 + column];
            // The four bits of the entry are written highest first, in line with index 0 being the
            // leftmost bit.
            for (int k = 0; k < 4; ++k)
                s[4 * b + k] = (value >> (3 - k)) & 1;
        }
        for (int i = 0; i < 32; ++i)
            out[i] = s[kP[i] - 1];
        return out;
    }
    // Index 0 receives the highest bit of the word, so the vector reads from left to right as the
    // tables count.
    static std::vector<bool> ToBits(uint64_t word, int width) {
        std::vector<bool> bits(width);
        for (int i = 0; i < width; ++i)
            bits[i] = (word >> (width - 1 - i)) & 1;
        return bits;
    }
    static uint64_t FromBits(const std::vector<bool>& bits) {
        uint64_t word = 0;
        for (bool b : bits)
            word = (word << 1) | b;
        return word;
    }

    static constexpr int kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
    static constexpr int kBackIp[64] = {
        40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
        62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
        51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
    static constexpr int kC0[28] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36};
    static constexpr int kD0[28] = {63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
    // The rotations add up to 28, the length of a half, so after sixteen rounds both halves are
    // back where they began.
    static constexpr int kKeyOff[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
    // Picks 48 of the 56 joined bits. The first 24 entries are at most 28 and so come from c, the
    // other 24 come from d.
    static constexpr int kDi[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
    // Bits at the edges of each group of four appear twice, wrapping round at the ends: the list
    // starts with 32, 1 and ends with 32, 1.
    static constexpr int kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                   12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                   22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
    static constexpr int kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                   2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

    const DesEncryption::SBoxTable& m_table;
};

TEST(DesEncryption, TheConfiguredTableMatchesTheBitwiseTransformAndChangesTheCipher) {
    const auto& configured = DesEncryption::ConfiguredSBoxes();
    // With equal tables this test would say nothing about the configured one.
    ASSERT_NE(configured, Standard());
    BitwiseDes reference(configured);
    std::mt19937_64 random(11);
    int differing = 0;
    for (int i = 0; i < 300; ++i) {
        uint64_t key = random(), plain = random();
        uint64_t cipher = Encipher(configured, Chars(key), Chars(plain));
        // Three checks for each block: the class agrees with the reference, the reference undoes
        // its own work, and the class does too.
        ASSERT_EQ(cipher, reference.Run(key, plain, false)) << i;
        ASSERT_EQ(reference.Run(key, cipher, true), plain) << i;
        ASSERT_EQ(Decipher(configured, Chars(key), cipher), plain) << i;
        if (cipher != Encipher(Standard(), Chars(key), Chars(plain)))
            ++differing;
    }
    // Each round meets a changed entry with a chance of 1/64 per entry: about 4 in 10 blocks
    // change over 16 rounds.
    EXPECT_GT(differing, 60);
}

TEST(DesEncryption, KeysAndBlocksArePaddedWithZerosAndCountByTheirLowByte) {
    const auto& table = Standard();
    // The explicit length keeps the zeros; without it the string would end after "ab".
    std::string key8("ab\0\0\0\0\0\0", 8);
    uint64_t expected = Encipher(table, key8, std::string("x\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(Encipher(table, "ab", "x"), expected);
    // The low bit of each key byte is parity and has no effect.
    EXPECT_EQ(Encipher(table, std::string("ac\1\1\1\1\1\1", 8), std::string("x\0\0\0\0\0\0\0", 8)),
              expected);

    DesEncryption des(table);
    des.Reset();
    // Each 16-bit unit is cut to its low byte, so 0x0161 counts as 0x61, and the two units are
    // then padded like the narrow key.
    des.SetKey(std::u16string(u"\u0161\u0162"));  // low bytes 'a' and 'b'
    des.ProduceSubKey();
    des.SetMsg(std::u16string(u"\u4e78"));  // low byte 'x'
    des.Crypte();
    EXPECT_EQ(des.m_bCryptedMsg, expected);
}

// Input of nine characters is dropped whole, not cut to eight: a cut key or block would change the
// result compared at the end.
TEST(DesEncryption, TooLongKeysAndBlocksAreIgnored) {
    const auto& table = Standard();
    DesEncryption des(table);
    des.Reset();
    des.SetKey("123456789");  // ignored: the all-zero key stays
    des.ProduceSubKey();
    des.SetMsg("abcdefgh");
    des.SetMsg("ABCDEFGHI");  // ignored: the block stays
    des.Crypte();
    EXPECT_EQ(des.m_bCryptedMsg, Encipher(table, std::string(8, '\0'), "abcdefgh"));
}

TEST(DesEncryption, TableChangesComeFromTheSettingsAndAreChecked) {
    // The two changes sit at the opposite corners of the table, the first entry of the first box
    // and the last entry of the last.
    auto table =
        DesEncryption::ReadSBoxes(testing_support::TempSettings(R"({"des": {"sboxChanges": [
        {"box": 0, "index": 0, "value": 3}, {"box": 7, "index": 63, "value": 0}]}})")
                                      .Load());
    // This is a copy, since auto drops the reference, so the edits below leave the shared standard
    // table alone.
    auto expected = Standard();
    expected[0][0] = 3;
    expected[7][63] = 0;
    EXPECT_EQ(table, expected);

    struct Bad {
        const char* change;
        const char* key;
    };
    // Boxes run from 0 to 7, indexes from 0 to 63 and values from 0 to 15. The first three cases
    // are one past each range, then come a negative index and a missing one.
    const Bad bad[] = {
        {R"({"box": 8, "index": 0, "value": 0})", "des.sboxChanges[0].box"},
        {R"({"box": 0, "index": 64, "value": 0})", "des.sboxChanges[0].index"},
        {R"({"box": 0, "index": 0, "value": 16})", "des.sboxChanges[0].value"},
        {R"({"box": 0, "index": -1, "value": 0})", "des.sboxChanges[0].index"},
        {R"({"box": 0, "value": 0})", "des.sboxChanges[0].index"},
    };
    for (const auto& b : bad) {
        testing_support::TempSettings file(std::string(R"({"des": {"sboxChanges": [)") + b.change +
                                           "]}}");
        try {
            DesEncryption::ReadSBoxes(file.Load());
            ADD_FAILURE() << b.change;
        } catch (const engine::SettingsError& e) {
            // The message names the setting with its position in the list, as well as the file it
            // came from.
            EXPECT_NE(std::string(e.what()).find(b.key), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file.path()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
