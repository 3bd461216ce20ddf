#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class SettingsNode;
}

// The DES block transform (FIPS 46-3) over one 8-byte block, with an S-box table of our own:
// the standard boxes with the entries that the settings change ("des.sboxChanges"). Everything
// the game has enciphered can only be read back with that same table.
//
// Blocks and keys are 8 bytes; a byte string's bytes are its characters, and a UTF-16 string's
// characters count by their low byte. Bits are numbered as in the standard: bit i*8+k of a block
// is bit 7-k of byte i, held here in a 64-bit word whose most significant bit is bit 0.
//
// The transform is table driven (permutations by byte, S-boxes merged with P), so the per-bit
// steps of the reference description do not exist as functions; the results are the same.
class DesEncryption {
public:
    // m_sBox layout: box b (0-7) in row b, entry for box row r and column c at r*16+c.
    using SBoxTable = std::array<std::array<uint8_t, 64>, 8>;
    using Block = std::array<uint8_t, 8>;

    static const SBoxTable& StandardSBoxes();
    // The standard boxes with the changes listed under "des.sboxChanges" of these settings
    // (each {box 0-7, index 0-63, value 0-15}). Throws engine::SettingsError naming the key.
    static SBoxTable ReadSBoxes(const engine::SettingsNode& settings);
    // ReadSBoxes of the process settings, read once.
    static const SBoxTable& ConfiguredSBoxes();

    DesEncryption();  // with ConfiguredSBoxes()
    explicit DesEncryption(const SBoxTable& sBoxes);

    // Every block, key and subkey back to 0.
    void Reset();
    // Copies up to 8 characters into the key from its start; a longer key is ignored and the
    // key stays as it was. Characters not given keep their value (0 after Reset).
    void SetKey(std::string_view key);
    void SetKey(std::u16string_view key);
    void ProduceSubKey();
    // Like SetKey, for the plain block.
    void SetMsg(std::string_view msg);
    void SetMsg(std::u16string_view msg);
    // m_bMsg -> m_bCryptedMsg and m_cryptedMsg.
    void Crypte();
    // m_bCryptedMsg -> m_bDecipher and m_decipher.
    void Decipher();

    static void Char2Bit(const Block& cArray, uint64_t& bArray);

    // One block under the subkeys of the last ProduceSubKey, for callers that key once and
    // run many blocks. The block is the 64-bit word of Char2Bit.
    uint64_t CrypteBlock(uint64_t block) const;
    uint64_t DecipherBlock(uint64_t block) const;

    // The cipher block and the deciphered block, as the block string cipher reads and writes
    // them (write m_cryptedMsg, Char2Bit it into m_bCryptedMsg, then Decipher).
    Block m_cryptedMsg{};
    uint64_t m_bCryptedMsg = 0;
    Block m_decipher{};
    uint64_t m_bDecipher = 0;

private:
    struct RoundKey {
        uint32_t even;  // 6-bit groups of boxes 0, 2, 4, 6, placed for the round function
        uint32_t odd;   // boxes 1, 3, 5, 7
    };

    template <typename Chars>
    static bool CopyChars(const Chars& from, Block& to);
    static void Bit2Char(uint64_t bits, Block& chars);
    uint64_t Transform(uint64_t block, bool decipher) const;

    std::array<std::array<uint32_t, 64>, 8> m_sp{};  // S-box b output for 6 input bits, through P
    Block m_msg{};
    uint64_t m_bMsg = 0;
    Block m_key{};
    uint64_t m_bkey = 0;
    std::array<RoundKey, 16> m_subkey{};
};
