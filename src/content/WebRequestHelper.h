#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A gzip stream that cannot be read back: not gzip, damaged, cut short, or holding more than
// the caller allows.
class GzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The payloads of the scripts' requests to the game's server: a request's text goes over the
// wire flipped and gzipped, an answer comes back flipped only.
class WebRequestHelper {
public:
    // The request text as wire bytes: its UTF-8 bytes flipped (keyed by their count), then
    // gzipped. The empty text gives the gzip stream of zero bytes.
    static std::vector<uint8_t> FlipRequestData(std::string_view str);
    // The answer text of wire bytes, flipped back in place (the caller's bytes change). The
    // text is the flipped bytes as they are: UTF-8 from a well-behaved server, passed through
    // unchanged otherwise. No bytes give "".
    static std::string FlipRespondData(std::vector<uint8_t>& bytes);

    // Every byte b becomes (NOT b) XOR k, with k the byte count mod 255, in place. The flip is
    // its own inverse for a given length; no bytes are left as they are.
    static void TolvarFlip(std::span<uint8_t> bytes);

    // The gzip stream of the bytes, at the compression library's default level.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);
    // The bytes a gzip stream holds (members one after another are read as one), at most
    // maxBytes of them; no bytes give none. Throws GzipError.
    static std::vector<uint8_t> Uncompress(std::span<const uint8_t> bytes, size_t maxBytes);
    // The same, bounded by the setting "webRequest.maxUncompressedBytes" (a stream of a few
    // kilobytes may inflate to gigabytes). Throws GzipError, or engine::SettingsError.
    static std::vector<uint8_t> Uncompress(std::span<const uint8_t> bytes);
};
