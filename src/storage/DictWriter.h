#pragma once

#include "engine/platform/AtomicFile.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Writes a dictionary file through a fixed buffer, so saving a large dictionary needs no copy
// of the whole file in memory. The bytes go through the atomic writer: until Close succeeds
// the old file stays as it was, and a failure leaves it so. Failures are logged ("read file "
// when the new file cannot be made, "parse file " when writing it fails) and reported by Close
// returning false.
class DictWriter {
public:
    // Starts the new file. Throws std::system_error when access to the directory is denied.
    explicit DictWriter(std::string path);
    DictWriter(const DictWriter&) = delete;
    DictWriter& operator=(const DictWriter&) = delete;

    bool isOpen() const { return m_file.has_value(); }
    void WriteInt32(int32_t value) {
        auto bits = static_cast<uint32_t>(value);  // little-endian in the file
        if constexpr (std::endian::native == std::endian::big)
            bits = __builtin_bswap32(bits);
        char bytes[4];
        std::memcpy(bytes, &bits, 4);
        WriteBytes(std::string_view(bytes, 4));
    }
    void WriteBytes(std::string_view bytes) {
        if (bytes.size() <= kBufferSize - m_used && m_file) {
            CopySmallOrLarge(m_buffer.get() + m_used, bytes.data(), bytes.size());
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
    // Puts the new file in place of the old one; false after a failure was logged. Throws
    // std::system_error, leaving the old file, when we may not replace it. Calling it again
    // is harmless.
    bool Close();
    // Gives up: the new file is dropped and the error logged as a content failure.
    void Abandon(std::string_view message);

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    // Keys and values are mostly a few bytes, and a call to memcpy for each would cost more
    // than the copy: up to 16 bytes go as two fixed-size copies that may overlap, which the
    // compiler makes plain loads and stores.
    static void CopySmallOrLarge(char* to, const char* from, size_t size) {
        if (size >= 8 && size <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else {
            std::memcpy(to, from, size);
        }
    }

    void WriteSlow(std::string_view bytes);
    void Flush();

    std::string m_path;
    std::optional<engine::platform::AtomicFileWriter> m_file;  // none once closed or given up
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
};
