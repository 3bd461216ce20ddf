#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The byte cipher the Lua script assets are stored in, and a SHA-1 text digest.
class Crypt {
public:
    static constexpr size_t kKeyLength = 61;

    // Byte i XOR key character i mod 61. Its own inverse; the output is as long as the input.
    // The key is the setting scriptCipher.key (61 printable ASCII characters); a missing or
    // malformed key throws engine::SettingsError.
    static std::vector<uint8_t> CryptBytes(std::span<const uint8_t> sourceBytes);
    static std::string CryptBytes(std::string_view sourceBytes);

    // The SHA-1 of the UTF-8 bytes of `s` as 40 lowercase hexadecimal digits.
    static std::string SHA1HashString(std::string_view s);

    // The key from the settings, checked.
    static std::string Key();
};
