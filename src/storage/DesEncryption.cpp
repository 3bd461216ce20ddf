#include "storage/DesEncryption.h"

#include "engine/core/Settings.h"

#include <bit>
#include <string>

namespace {

// The tables of FIPS 46-3, as 1-based bit positions.
constexpr std::array<uint8_t, 64> kIp = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};
constexpr std::array<uint8_t, 64> kBackIp = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};
constexpr std::array<uint8_t, 28> kC0 = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                         10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36};
constexpr std::array<uint8_t, 28> kD0 = {63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                         14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr std::array<uint8_t, 16> kKeyOff = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr std::array<uint8_t, 48> kDi = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr std::array<uint8_t, 32> kPOperate = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                               26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                               3,  9, 19, 13, 30, 6,  22, 11, 4,  25};
// The expansion E is not stored: group b of E is bits 4b-1 .. 4b+4 (wrapping) of the right
// half, which the round function takes by rotating the half.

constexpr DesEncryption::SBoxTable kStandardSBoxes = {{
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
}};

// A 64-to-64-bit permutation as eight lookups, one per input byte: entry [i][v] holds the
// output bits that byte i with value v sets.
using ByteTable = std::array<std::array<uint64_t, 256>, 8>;

constexpr ByteTable BuildByteTable(const std::array<uint8_t, 64>& positions) {
    ByteTable table{};
    for (int out = 0; out < 64; ++out) {
        int source = positions[out] - 1;
        int byte = source / 8;
        unsigned mask = 0x80u >> (source % 8);
        for (unsigned v = 0; v < 256; ++v) {
            if (v & mask)
                table[byte][v] |= uint64_t{1} << (63 - out);
        }
    }
    return table;
}

constexpr ByteTable kIpTable = BuildByteTable(kIp);
constexpr ByteTable kBackIpTable = BuildByteTable(kBackIp);

inline uint64_t Permute(const ByteTable& table, uint64_t bits) {
    uint64_t out = 0;
    for (int i = 0; i < 8; ++i)
        out |= table[i][(bits >> (56 - 8 * i)) & 0xFF];
    return out;
}

inline int BitAt(uint64_t bits, int width, int position0) {
    return (bits >> (width - 1 - position0)) & 1;
}

void CheckRange(const engine::SettingsNode& node, const char* name, int64_t value, int64_t high) {
    if (value < 0 || value > high) {
        throw engine::SettingsError("settings file " + node.file() + ": key '" + node.path() + "." +
                                    name + "' must be from 0 to " + std::to_string(high) +
                                    ", not " + std::to_string(value));
    }
}

}  // namespace

const DesEncryption::SBoxTable& DesEncryption::StandardSBoxes() {
    return kStandardSBoxes;
}

DesEncryption::SBoxTable DesEncryption::ReadSBoxes(const engine::SettingsNode& settings) {
    SBoxTable table = kStandardSBoxes;
    for (const auto& change : settings.GetList("des.sboxChanges")) {
        int64_t box = change.GetInt("box");
        int64_t index = change.GetInt("index");
        int64_t value = change.GetInt("value");
        CheckRange(change, "box", box, 7);
        CheckRange(change, "index", index, 63);
        CheckRange(change, "value", value, 15);
        table[box][index] = static_cast<uint8_t>(value);
    }
    return table;
}

const DesEncryption::SBoxTable& DesEncryption::ConfiguredSBoxes() {
    static const SBoxTable table = ReadSBoxes(engine::Settings::Instance());
    return table;
}

DesEncryption::DesEncryption() : DesEncryption(ConfiguredSBoxes()) {}

DesEncryption::DesEncryption(const SBoxTable& sBoxes) {
    for (int b = 0; b < 8; ++b) {
        for (unsigned x = 0; x < 64; ++x) {
            unsigned row = ((x >> 4) & 2) | (x & 1);
            unsigned column = (x >> 1) & 15;
            uint32_t boxOut = uint32_t{sBoxes[b][row * 16 + column]} << (28 - 4 * b);
            uint32_t permuted = 0;
            for (int i = 0; i < 32; ++i) {
                if (BitAt(boxOut, 32, kPOperate[i] - 1))
                    permuted |= uint32_t{1} << (31 - i);
            }
            m_sp[b][x] = permuted;
        }
    }
}

void DesEncryption::Reset() {
    m_msg.fill(0);
    m_bMsg = 0;
    m_key.fill(0);
    m_bkey = 0;
    m_subkey.fill({});
    m_cryptedMsg.fill(0);
    m_bCryptedMsg = 0;
    m_decipher.fill(0);
    m_bDecipher = 0;
}

template <typename Chars>
bool DesEncryption::CopyChars(const Chars& from, Block& to) {
    if (from.size() > to.size())
        return false;
    for (size_t i = 0; i < from.size(); ++i)
        to[i] = static_cast<uint8_t>(from[i] & 0xFF);
    return true;
}

void DesEncryption::SetKey(std::string_view key) {
    if (CopyChars(key, m_key))
        Char2Bit(m_key, m_bkey);
}

void DesEncryption::SetKey(std::u16string_view key) {
    if (CopyChars(key, m_key))
        Char2Bit(m_key, m_bkey);
}

void DesEncryption::SetMsg(std::string_view msg) {
    if (CopyChars(msg, m_msg))
        Char2Bit(m_msg, m_bMsg);
}

void DesEncryption::SetMsg(std::u16string_view msg) {
    if (CopyChars(msg, m_msg))
        Char2Bit(m_msg, m_bMsg);
}

void DesEncryption::Char2Bit(const Block& cArray, uint64_t& bArray) {
    uint64_t bits = 0;
    for (uint8_t c : cArray)
        bits = (bits << 8) | c;
    bArray = bits;
}

void DesEncryption::Bit2Char(uint64_t bits, Block& chars) {
    for (int i = 0; i < 8; ++i)
        chars[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

void DesEncryption::ProduceSubKey() {
    uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; ++i) {
        c = (c << 1) | BitAt(m_bkey, 64, kC0[i] - 1);
        d = (d << 1) | BitAt(m_bkey, 64, kD0[i] - 1);
    }
    constexpr uint32_t kMask28 = (1u << 28) - 1;
    for (int round = 0; round < 16; ++round) {
        int shift = kKeyOff[round];
        c = ((c << shift) | (c >> (28 - shift))) & kMask28;
        d = ((d << shift) | (d >> (28 - shift))) & kMask28;
        uint64_t joined = (uint64_t{c} << 28) | d;
        RoundKey key{};
        for (int b = 0; b < 8; ++b) {
            uint32_t group = 0;
            for (int t = 0; t < 6; ++t)
                group = (group << 1) | BitAt(joined, 56, kDi[6 * b + t] - 1);
            // Both words take their four groups at bits 26, 18, 10 and 2 (see Transform).
            uint32_t placed = group << (26 - 8 * (b / 2));
            if (b % 2 == 0)
                key.even |= placed;
            else
                key.odd |= placed;
        }
        m_subkey[round] = key;
    }
}

uint64_t DesEncryption::Transform(uint64_t block, bool decipher) const {
    uint64_t permuted = Permute(kIpTable, block);
    uint32_t left = static_cast<uint32_t>(permuted >> 32);
    uint32_t right = static_cast<uint32_t>(permuted);
    for (int round = 0; round < 16; ++round) {
        const RoundKey& key = m_subkey[decipher ? 15 - round : round];
        // Rotated right by one, the right half has E's groups 0, 2, 4, 6 at bits 31, 23, 15
        // and 7 (six bits each, going down); rotated left by three, groups 1, 3, 5, 7.
        uint32_t w = std::rotr(right, 1) ^ key.even;
        uint32_t f = m_sp[0][(w >> 26) & 63] | m_sp[2][(w >> 18) & 63] | m_sp[4][(w >> 10) & 63] |
                     m_sp[6][(w >> 2) & 63];
        w = std::rotl(right, 3) ^ key.odd;
        f |= m_sp[1][(w >> 26) & 63] | m_sp[3][(w >> 18) & 63] | m_sp[5][(w >> 10) & 63] |
             m_sp[7][(w >> 2) & 63];
        uint32_t next = left ^ f;
        left = right;
        right = next;
    }
    return Permute(kBackIpTable, (uint64_t{right} << 32) | left);
}

uint64_t DesEncryption::CrypteBlock(uint64_t block) const {
    return Transform(block, false);
}

uint64_t DesEncryption::DecipherBlock(uint64_t block) const {
    return Transform(block, true);
}

void DesEncryption::Crypte() {
    m_bCryptedMsg = Transform(m_bMsg, false);
    Bit2Char(m_bCryptedMsg, m_cryptedMsg);
}

void DesEncryption::Decipher() {
    m_bDecipher = Transform(m_bCryptedMsg, true);
    Bit2Char(m_bDecipher, m_decipher);
}
