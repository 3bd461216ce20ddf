#include "storage/TextEncoding.h"

#include "engine/core/Utf8.h"

#include <cstdint>

using engine::utf8::SequenceAt;

bool TextEncoding::IsValidUtf8(std::string_view bytes) {
    return engine::utf8::IsValid(bytes);
}

std::string TextEncoding::Utf8WithReplacement(std::string_view bytes) {
    return engine::utf8::WithReplacement(bytes);
}

std::string TextEncoding::ToAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t subpart;
    for (size_t pos = 0; pos < utf8.size();) {
        if (static_cast<uint8_t>(utf8[pos]) < 0x80) {
            out += utf8[pos++];
            continue;
        }
        size_t n = SequenceAt(utf8, pos, subpart);
        // A character beyond the basic plane (the only ones of four UTF-8 bytes) is two UTF-16
        // units on the device, and each becomes its own '?'.
        out += n == 4 ? "??" : "?";
        pos += n == 0 ? subpart : n;
    }
    return out;
}

std::string TextEncoding::Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}
