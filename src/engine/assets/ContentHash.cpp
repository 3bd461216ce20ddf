#include "engine/assets/ContentHash.h"

#include "engine/core/Hex.h"

#include <openssl/evp.h>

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
    // Range checks and no early exit, which the compiler turns into vector compares: catalogs
    // check two of these per entry, tens of thousands.
    if (text.size() != length)
        return false;
    unsigned bad = 0;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bad |= static_cast<unsigned>(static_cast<unsigned char>(byte - '0') > 9 &&
                                     static_cast<unsigned char>(byte - 'a') > 5);
    }
    return bad == 0;
}

}  // namespace engine
