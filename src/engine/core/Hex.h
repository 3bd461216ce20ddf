#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Bytes as lowercase hexadecimal digits, two per byte in order (digests, hashes).
inline std::string LowerHex(const unsigned char* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0xf];
    }
    return hex;
}

}  // namespace engine
