#pragma once

#include <string>
#include <string_view>

// Conversions between our UTF-8 strings and the byte views the storage code needs. The stored
// formats speak of UTF-16 characters; here every string is UTF-8, and "one character per byte,
// values 0 to 255" is read as "each byte is the Latin-1 character of that value".
class TextEncoding {
public:
    static bool IsValidUtf8(std::string_view bytes);
    // The bytes read as UTF-8; every malformed sequence (maximal invalid subpart) becomes U+FFFD,
    // as the common decoders do, so what comes back is always valid UTF-8.
    static std::string Utf8WithReplacement(std::string_view bytes);
    // One byte per UTF-16 unit, as the device's ASCII encoding gives them: ASCII characters as
    // they are, every other character (and every malformed sequence) as '?', and a character
    // beyond the basic plane (a surrogate pair there) as "??". So lengths agree with the device.
    static std::string ToAscii(std::string_view utf8);
    // Every byte as the Latin-1 character of its value, encoded as UTF-8.
    static std::string Latin1ToUtf8(std::string_view bytes);
};
