#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What a WAV file holds: its format and the interleaved sample bytes.
struct WavData {
    int channels = 0;
    int frequency = 0;  // samples per second per channel
    int bitsPerSample = 0;
    bool floatSamples = false;
    std::string samples;  // the "data" chunk
};

// Reads a RIFF/WAVE file of PCM (8, 16, 24, 32 bit) or 32-bit float samples. Empty (and
// `error` set) for anything else, or a file whose chunks run past its end.
std::optional<WavData> ReadWav(std::string_view bytes, std::string* error);

// An audio clip decoded from a WAV file.
class AudioClip final : public Object {
public:
    AudioClip(std::string name, WavData wav);

    int channels() const { return m_wav.channels; }
    int frequency() const { return m_wav.frequency; }
    int bitsPerSample() const { return m_wav.bitsPerSample; }
    // Sample frames (one sample of every channel).
    int64_t samples() const { return m_samples; }
    // The duration in seconds.
    float length() const;
    const std::string& data() const { return m_wav.samples; }

private:
    WavData m_wav;
    int64_t m_samples;
};

}  // namespace engine
