#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Conversions between cipher text and the bytes the dictionaries store. Cipher text is a byte
// string here (each char one cipher character of value 0-255), so both directions keep every
// byte; an absent result ("null") is std::nullopt.
class EncryptionHelper {
public:
    // nullopt for an empty string, otherwise one byte per character.
    static std::optional<std::vector<uint8_t>> String2BytesForEncryption(std::string_view str);
    // nullopt for no bytes, otherwise one character per byte.
    static std::optional<std::string> Bytes2StringForEncryption(std::span<const uint8_t> bytes);
    static bool IsNullOrEmpty(std::string_view str) { return str.empty(); }
};
