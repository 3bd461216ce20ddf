#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// Writes a dictionary file through a fixed buffer, so saving a large dictionary needs no copy
// of the whole file in memory. Failures take the dictionaries' failure path (file deleted,
// "read file " when it cannot be opened, "parse file " when writing fails) and are reported
// by Close returning false.
class DictWriter {
public:
    // Opens (truncates or creates) the file. Throws std::system_error when access is denied.
    explicit DictWriter(std::string path);
    ~DictWriter();
    DictWriter(const DictWriter&) = delete;
    DictWriter& operator=(const DictWriter&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    void WriteInt32(int32_t value) {
        auto bits = static_cast<uint32_t>(value);
        char bytes[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
        WriteBytes(std::string_view(bytes, 4));
    }
    void WriteBytes(std::string_view bytes) {
        if (bytes.size() <= kBufferSize - m_used && m_file != nullptr) {
            std::memcpy(m_buffer.get() + m_used, bytes.data(), bytes.size());
            m_used += bytes.size();
        } else {
            WriteSlow(bytes);
        }
    }
    // A length field and the bytes it counts; false, with nothing written, when the bytes are
    // too many for a 32-bit length.
    bool WriteSized(std::string_view bytes) {
        if (bytes.size() > static_cast<size_t>(INT32_MAX))
            return false;
        WriteInt32(static_cast<int32_t>(bytes.size()));
        WriteBytes(bytes);
        return true;
    }
    // Flushes and closes; false after the failure path ran. Calling it again is harmless.
    bool Close();
    // Gives up: the partly written file is deleted and the error logged as a content failure.
    void Abandon(std::string_view message);

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    void WriteSlow(std::string_view bytes);
    void Flush();

    std::string m_path;
    FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
    int m_error = 0;  // errno of the first failed write
};
