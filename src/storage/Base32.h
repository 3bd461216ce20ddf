#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class SettingsNode;
}

// A 32-bit integer as 7 base-32 digits and back, written with the alphabet of the
// "base32.alphabet" setting (the capitals without L and O and the digits 2-9, in an order of
// its own; texts decode only with the order they were made with).
class Base32 {
public:
    Base32() = default;

    // 7 alphabet characters for the 4 bytes of value, least significant first.
    static std::string Encode(int32_t value);
    // 0 unless str has exactly 7 characters; characters outside the alphabet (lower case
    // included) count as the alphabet's first one, and the low 3 bits of the last are ignored.
    static int32_t Decode(std::string_view str);

    // The "base32.alphabet" of these settings, checked; throws engine::SettingsError naming
    // file and key for an alphabet that is not exactly those 32 characters.
    static std::string ReadAlphabet(const engine::SettingsNode& settings);

private:
    friend struct Base32Internals;  // the tests reach the codec underneath

    // The process settings' alphabet, read once.
    static const std::string& Alphabet();

    static int GetEncode32Length(int bytes);
    static int GetDecode32Length(int bytes);
    static bool Encode32Block(std::span<const uint8_t, 5> in5, std::span<uint8_t, 8> out8);
    static bool Encode32(std::span<const uint8_t> input, std::span<uint8_t> output);
    static bool Decode32Block(std::span<const uint8_t, 8> in8, std::span<uint8_t, 5> out5);
    static bool Decode32(std::span<const uint8_t> input, std::span<uint8_t> output);
    static bool Map32(std::span<uint8_t> inout32, std::string_view alpha32);
    static void ReverseMap(std::string_view inAlpha32, std::span<uint8_t, 256> outMap);
    static bool Unmap32(std::span<uint8_t> inout32, std::string_view alpha32);
};
