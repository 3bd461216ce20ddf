#include "content/WebRequestHelper.h"

#include "engine/core/Settings.h"

#include <zlib.h>

#include <climits>
#include <string>

namespace {

// gzip's wrapper rather than zlib's: window bits 15, plus 16.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kDefaultMemoryLevel = 8;
// The answer's bytes come out of the decompressor in pieces this large.
constexpr size_t kChunkBytes = 2048;

// zlib counts in unsigned int; nothing a script sends comes near that.
uInt CheckedSize(size_t size) {
    if (size > UINT_MAX)
        throw GzipError("gzip: " + std::to_string(size) + " bytes are more than one call takes");
    return static_cast<uInt>(size);
}

template <int (*End)(z_streamp)>
struct StreamGuard {
    z_stream stream{};
    ~StreamGuard() { End(&stream); }
};

std::string Reason(const z_stream& stream, const char* fallback) {
    return stream.msg ? stream.msg : fallback;
}

}  // namespace

std::vector<uint8_t> WebRequestHelper::FlipRequestData(std::string_view str) {
    std::vector<uint8_t> bytes(str.begin(), str.end());
    TolvarFlip(bytes);
    return Compress(bytes);
}

std::string WebRequestHelper::FlipRespondData(std::vector<uint8_t>& bytes) {
    TolvarFlip(bytes);
    return std::string(bytes.begin(), bytes.end());
}

void WebRequestHelper::TolvarFlip(std::span<uint8_t> bytes) {
    // (NOT b) XOR k is b XOR (NOT k): one constant for the whole array, which the compiler
    // turns into wide XORs.
    const auto mask = static_cast<uint8_t>(~(bytes.size() % 255));
    for (uint8_t& b : bytes)
        b ^= mask;
}

std::vector<uint8_t> WebRequestHelper::Compress(std::span<const uint8_t> bytes) {
    StreamGuard<deflateEnd> guard;
    z_stream& stream = guard.stream;
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits,
                     kDefaultMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw GzipError("gzip: " + Reason(stream, "the compressor cannot start"));
    }
    // Sized once for the worst case, so one call writes the whole stream.
    std::vector<uint8_t> out(deflateBound(&stream, CheckedSize(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = CheckedSize(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw GzipError("gzip: " + Reason(stream, "the compressor did not finish"));
    out.resize(stream.total_out);
    return out;
}

std::vector<uint8_t> WebRequestHelper::Uncompress(std::span<const uint8_t> bytes, size_t maxBytes) {
    std::vector<uint8_t> out;
    if (bytes.empty())
        return out;
    StreamGuard<inflateEnd> guard;
    z_stream& stream = guard.stream;
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        throw GzipError("gunzip: " + Reason(stream, "the decompressor cannot start"));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = CheckedSize(bytes.size());
    uint8_t chunk[kChunkBytes];
    for (;;) {
        stream.next_out = chunk;
        stream.avail_out = kChunkBytes;
        int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR)  // no input left, and the stream has not ended
            throw GzipError("gunzip: the stream is cut short");
        if (result != Z_OK && result != Z_STREAM_END)
            throw GzipError("gunzip: the stream is damaged (" + Reason(stream, "not gzip") + ")");
        size_t produced = kChunkBytes - stream.avail_out;
        if (produced > maxBytes - out.size()) {
            throw GzipError("gunzip: the stream holds more than " + std::to_string(maxBytes) +
                            " bytes");
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (result == Z_STREAM_END) {
            if (stream.avail_in == 0)
                return out;
            inflateReset(&stream);  // another member follows
        }
    }
}

std::vector<uint8_t> WebRequestHelper::Uncompress(std::span<const uint8_t> bytes) {
    const engine::SettingsNode& settings = engine::Settings::Instance();
    int64_t limit = settings.GetInt("webRequest.maxUncompressedBytes");
    if (limit < 0) {
        throw engine::SettingsError("settings file " + settings.file() +
                                    ": key 'webRequest.maxUncompressedBytes' must not be negative");
    }
    return Uncompress(bytes, static_cast<size_t>(limit));
}
