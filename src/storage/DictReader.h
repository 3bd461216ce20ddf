#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

// A cursor over the bytes of a dictionary file, held in `bytes` from `begin` to `end`. Reads
// past the end throw std::runtime_error naming the offset, so a record cut short is a parse
// failure and a length field can never ask for more than the file holds. The string may grow
// behind the end while reading (the reader never looks there).
class DictReader {
public:
    explicit DictReader(const std::string& bytes, size_t begin = 0)
        : m_bytes(bytes), m_begin(begin), m_end(bytes.size()), m_position(begin) {}

    bool AtEnd() const { return m_position >= m_end; }
    // Offset from the start of the file.
    size_t position() const { return m_position - m_begin; }

    int32_t ReadInt32() {
        Need(4, "a 32-bit integer");
        uint32_t value = 0;  // little-endian in the file
        std::memcpy(&value, m_bytes.data() + m_position, 4);
        if constexpr (std::endian::native == std::endian::big)
            value = __builtin_bswap32(value);
        m_position += 4;
        return static_cast<int32_t>(value);
    }

    // A record's length field, which must not be negative: `what` names it in the failure.
    int32_t ReadLength(const char* what) {
        size_t offset = position();
        int32_t length = ReadInt32();
        if (length < 0) {
            throw std::runtime_error(std::string("negative ") + what + " length " +
                                     std::to_string(length) + " at offset " +
                                     std::to_string(offset));
        }
        return length;
    }

    // Steps over `count` bytes (not negative; the caller decides what a negative length
    // means) and answers where they start in the string.
    size_t Skip(int32_t count) {
        Need(static_cast<size_t>(count), "bytes");
        size_t start = m_position;
        m_position += static_cast<size_t>(count);
        return start;
    }

    // The next `count` bytes; valid until the string changes.
    std::string_view ReadBytes(int32_t count) {
        size_t start = Skip(count);
        return std::string_view(m_bytes).substr(start, static_cast<size_t>(count));
    }

private:
    void Need(size_t count, const char* what) const {
        if (m_end - m_position < count)
            CutShort(count, what);
    }
    [[noreturn]] void CutShort(size_t count, const char* what) const {
        throw std::runtime_error("record cut short at offset " + std::to_string(position()) + ": " +
                                 std::to_string(count) + " " + what + " wanted, " +
                                 std::to_string(m_end - m_position) + " left");
    }

    const std::string& m_bytes;
    size_t m_begin;
    size_t m_end;
    size_t m_position;
};
