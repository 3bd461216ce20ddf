#include "engine/core/Utf8.h"

#include <cstdint>

namespace engine::utf8 {

size_t SequenceAt(std::string_view s, size_t pos, size_t& subpart) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t lead = byte(pos);
    subpart = 1;
    if (lead < 0x80)
        return 1;
    size_t need;
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < need; ++i) {
        if (pos + i >= s.size())
            return 0;
        uint8_t b = byte(pos + i);
        bool ok = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok)
            return 0;
        subpart = i + 1;
    }
    return need;
}

bool IsValid(std::string_view bytes) {
    size_t subpart;
    for (size_t pos = 0; pos < bytes.size();) {
        if (static_cast<uint8_t>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        size_t n = SequenceAt(bytes, pos, subpart);
        if (n == 0)
            return false;
        pos += n;
    }
    return true;
}

std::string WithReplacement(std::string_view bytes) {
    if (IsValid(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    size_t subpart;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t n = SequenceAt(bytes, pos, subpart);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            pos += subpart;
        } else {
            out.append(bytes.substr(pos, n));
            pos += n;
        }
    }
    return out;
}

}  // namespace engine::utf8
