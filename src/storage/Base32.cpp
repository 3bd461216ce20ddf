#include "storage/Base32.h"

#include "engine/core/Settings.h"
#include "storage/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kAlphabetSize = 32;

bool IsAlphabetCharacter(char c) {
    return (c >= 'A' && c <= 'Z' && c != 'L' && c != 'O') || (c >= '2' && c <= '9');
}

}  // namespace

std::string Base32::ReadAlphabet(const engine::SettingsNode& settings) {
    std::string alphabet = settings.GetString("base32.alphabet");
    auto refuse = [&](const std::string& why) {
        throw engine::SettingsError("settings file " + settings.file() +
                                    ": key 'base32.alphabet' must be the 32 characters A-Z "
                                    "without L and O and 2-9, each once: " +
                                    why);
    };
    if (alphabet.size() != kAlphabetSize) {
        refuse("it has " + std::to_string(alphabet.size()) + " characters");
    }
    std::array<bool, 256> seen{};
    for (char c : alphabet) {
        std::string quoted = "'";
        quoted += c;
        quoted += "'";
        if (!IsAlphabetCharacter(c))
            refuse(quoted + " is not one of them");
        auto& slot = seen[static_cast<uint8_t>(c)];
        if (slot)
            refuse(quoted + " appears twice");
        slot = true;
    }
    return alphabet;
}

const std::string& Base32::Alphabet() {
    static const std::string alphabet = ReadAlphabet(engine::Settings::Instance());
    return alphabet;
}

int Base32::GetEncode32Length(int bytes) {
    return (bytes * 8 + 4) / 5;
}

int Base32::GetDecode32Length(int bytes) {
    return bytes * 5 / 8;
}

bool Base32::Encode32Block(std::span<const uint8_t, 5> in5, std::span<uint8_t, 8> out8) {
    uint64_t bits = 0;
    for (uint8_t b : in5)
        bits = (bits << 8) | b;
    for (int i = 0; i < 8; ++i)
        out8[i] = static_cast<uint8_t>((bits >> (35 - 5 * i)) & 31);
    return true;
}

bool Base32::Encode32(std::span<const uint8_t> input, std::span<uint8_t> output) {
    if (input.empty() || input.data() == nullptr ||
        output.size() < static_cast<size_t>(GetEncode32Length(static_cast<int>(input.size())))) {
        return false;
    }
    size_t groups = input.size() / 5;
    std::array<uint8_t, 8> symbols{};
    for (size_t g = 0; g < groups; ++g) {
        Encode32Block(std::span<const uint8_t, 5>(input.data() + 5 * g, 5), symbols);
        std::copy(symbols.begin(), symbols.end(), output.begin() + 8 * g);
    }
    size_t rest = input.size() % 5;
    if (rest > 0) {
        std::array<uint8_t, 5> tail{};
        std::copy(input.begin() + 5 * groups, input.end(), tail.begin());
        Encode32Block(tail, symbols);
        size_t count = GetEncode32Length(static_cast<int>(rest));  // no padding symbols
        std::copy(symbols.begin(), symbols.begin() + count, output.begin() + 8 * groups);
    }
    return true;
}

bool Base32::Decode32Block(std::span<const uint8_t, 8> in8, std::span<uint8_t, 5> out5) {
    uint64_t bits = 0;
    for (uint8_t symbol : in8) {
        if (symbol >= kAlphabetSize)
            return false;
        bits = (bits << 5) | symbol;
    }
    for (int i = 0; i < 5; ++i)
        out5[i] = static_cast<uint8_t>(bits >> (32 - 8 * i));
    return true;
}

bool Base32::Decode32(std::span<const uint8_t> input, std::span<uint8_t> output) {
    if (input.empty() || input.data() == nullptr ||
        output.size() < static_cast<size_t>(GetDecode32Length(static_cast<int>(input.size())))) {
        return false;
    }
    size_t groups = input.size() / 8;
    std::array<uint8_t, 5> bytes{};
    for (size_t g = 0; g < groups; ++g) {
        if (!Decode32Block(std::span<const uint8_t, 8>(input.data() + 8 * g, 8), bytes))
            return false;
        std::copy(bytes.begin(), bytes.end(), output.begin() + 5 * g);
    }
    size_t rest = input.size() % 8;
    if (rest > 0) {
        std::array<uint8_t, 8> tail{};
        std::copy(input.begin() + 8 * groups, input.end(), tail.begin());
        if (!Decode32Block(tail, bytes))
            return false;
        size_t count = GetDecode32Length(static_cast<int>(rest));  // whole bytes only
        std::copy(bytes.begin(), bytes.begin() + count, output.begin() + 5 * groups);
    }
    return true;
}

bool Base32::Map32(std::span<uint8_t> inout32, std::string_view alpha32) {
    if (inout32.data() == nullptr || alpha32.size() < kAlphabetSize)
        return false;
    for (uint8_t& symbol : inout32) {
        if (symbol >= kAlphabetSize)
            return false;
        symbol = static_cast<uint8_t>(alpha32[symbol]);
    }
    return true;
}

void Base32::ReverseMap(std::string_view inAlpha32, std::span<uint8_t, 256> outMap) {
    std::fill(outMap.begin(), outMap.end(), 0);
    for (int i = 0; i < kAlphabetSize && i < static_cast<int>(inAlpha32.size()); ++i) {
        outMap[static_cast<uint8_t>(inAlpha32[i])] = static_cast<uint8_t>(i);
    }
}

bool Base32::Unmap32(std::span<uint8_t> inout32, std::string_view alpha32) {
    if (inout32.data() == nullptr || alpha32.size() < kAlphabetSize)
        return false;
    std::array<uint8_t, 256> reverse;
    ReverseMap(alpha32, reverse);
    for (uint8_t& c : inout32)
        c = reverse[c];
    return true;
}

std::string Base32::Encode(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    std::array<uint8_t, 4> bytes = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                    static_cast<uint8_t>(bits >> 16),
                                    static_cast<uint8_t>(bits >> 24)};
    std::array<uint8_t, 7> symbols{};
    if (!Encode32(bytes, symbols) || !Map32(symbols, Alphabet()))
        return "";
    return std::string(symbols.begin(), symbols.end());
}

int32_t Base32::Decode(std::string_view str) {
    // One byte per UTF-16 unit, as the ASCII view of the text: a non-ASCII character is '?',
    // one beyond the basic plane "??", so the length test counts what the device counts.
    std::string ascii = TextEncoding::ToAscii(str);
    size_t bitCount = ascii.size() * 5;
    if (bitCount < 32 || bitCount > 39)
        return 0;
    std::array<uint8_t, 7> symbols;
    std::memcpy(symbols.data(), ascii.data(), symbols.size());
    std::array<uint8_t, 4> bytes{};
    if (!Unmap32(symbols, Alphabet()) || !Decode32(symbols, bytes))
        return 0;
    uint32_t bits = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                    uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(bits);
}
