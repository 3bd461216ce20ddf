#include "engine/assets/ContentHash.h"

#include "engine/core/Hex.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace engine {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    return LowerHex(digest, length);
}

bool IsLowerHex(std::string_view text, size_t length) {
    // A table and no early exit: catalogs check two of these per entry, tens of thousands.
    static constexpr auto kHex = [] {
        std::array<uint8_t, 256> table{};
        for (char c : std::string_view("0123456789abcdef"))
            table[static_cast<unsigned char>(c)] = 1;
        return table;
    }();
    if (text.size() != length)
        return false;
    unsigned all = 1;
    for (char c : text)
        all &= kHex[static_cast<unsigned char>(c)];
    return all != 0;
}

}  // namespace engine
