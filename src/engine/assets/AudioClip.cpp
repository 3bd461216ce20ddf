/*
 * Reads WAV files into samples and measures the resulting clip. ReadWav walks the chunks first and
 * judges the format only afterwards, so the format and data chunks may come in either order;
 * AudioClip then derives its sample count and length from that data.
 */
#include "engine/assets/AudioClip.h"

#include <fmt/format.h>

namespace engine {

namespace {

// Bytes are read as unsigned, since a negative char would spread its sign over the higher bits.
uint32_t Le32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
uint16_t Le16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

}  // namespace

std::optional<WavData> ReadWav(std::string_view bytes, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<WavData> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail("not a RIFF/WAVE file");

    WavData wav;
    bool haveFormat = false;
    bool haveData = false;
    uint16_t format = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        uint64_t size = Le32(bytes.data() + at + 4);
        at += 8;
        // The loop condition keeps `at` within the size, so this subtraction cannot wrap.
        if (size > bytes.size() - at)
            return fail(fmt::format("chunk '{}' runs past the end of the file", id));
        const char* body = bytes.data() + at;
        if (id == "fmt ") {
            if (size < 16)
                return fail("the format chunk is too short");
            format = Le16(body);
            wav.channels = Le16(body + 2);
            // Clearing the top bit keeps the int from going negative; a rate of 0x80000000 becomes
            // 0 and is refused below.
            wav.frequency = static_cast<int>(Le32(body + 4) & 0x7fffffff);
            wav.bitsPerSample = Le16(body + 14);
            // Bytes 24 and 25 must lie in the chunk; a shorter one keeps kExtensible and fails as
            // unsupported.
            if (format == kExtensible && size >= 26)
                format = Le16(body + 24);  // the sub-format's first two bytes
            haveFormat = true;
        } else if (id == "data") {
            wav.samples.assign(body, size);
            haveData = true;
        }
        // A size of 5 advances by 6. If the last pad byte is absent, `at` passes the end by one
        // and the loop stops.
        at += size + (size & 1);  // chunks are padded to an even length
    }
    if (!haveFormat)
        return fail("no format chunk");
    if (!haveData)
        return fail("no data chunk");
    if (wav.channels <= 0 || wav.frequency <= 0)
        return fail("zero channels or sample rate");
    if (format == kPcm) {
        if (wav.bitsPerSample != 8 && wav.bitsPerSample != 16 && wav.bitsPerSample != 24 &&
            wav.bitsPerSample != 32)
            return fail(fmt::format("unsupported PCM sample size {}", wav.bitsPerSample));
    } else if (format == kFloat) {
        if (wav.bitsPerSample != 32)
            return fail(fmt::format("unsupported float sample size {}", wav.bitsPerSample));
        wav.floatSamples = true;
    } else {
        return fail(fmt::format("unsupported sample format {}", format));
    }
    return wav;
}

AudioClip::AudioClip(std::string name, WavData wav)
    : Object(std::move(name)), m_wav(std::move(wav)) {
    // Counts whole frames, one sample for each channel: 16-bit stereo takes 2 * 2 = 4 bytes, so 10
    // bytes hold 2 frames and the rest is not counted.
    int64_t frameBytes = int64_t(m_wav.channels) * (m_wav.bitsPerSample / 8);
    m_samples = frameBytes > 0 ? static_cast<int64_t>(m_wav.samples.size()) / frameBytes : 0;
}

float AudioClip::length() const {
    return m_wav.frequency > 0 ? static_cast<float>(double(m_samples) / m_wav.frequency) : 0.0f;
}

}  // namespace engine
