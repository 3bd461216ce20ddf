/*
 * Cuts one message off the front of a byte buffer: TakeFrame finds the blank line, reads the
 * header lines above it with ReadLength, and takes the body once all of it is there. The buffer
 * changes only when a message is returned, so an incomplete one is parsed again from its start on
 * the next call.
 */
#include "engine/debug/DapFrame.h"

#include <string_view>

namespace engine::debug {

namespace {
constexpr size_t kMaxHeaderBytes = 1024;
constexpr std::string_view kLengthField = "Content-Length:";

// The length a header line gives, or false when it is no length within `maxBytes`.
bool ReadLength(std::string_view line, size_t maxBytes, size_t& length) {
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    if (line.empty())
        return false;
    length = 0;
    for (char c : line) {
        if (c < '0' || c > '9')
            return false;
        // The bound is checked after each digit, so a long number stops early: with maxBytes 1000,
        // 99999 is refused at 9999.
        length = length * 10 + static_cast<size_t>(c - '0');
        if (length > maxBytes)
            return false;
    }
    return true;
}
}  // namespace

FrameResult TakeFrame(std::string& buffer, size_t maxBytes, std::string& body) {
    size_t end = buffer.find("\r\n\r\n");
    if (end == std::string::npos)
        return buffer.size() > kMaxHeaderBytes ? FrameResult::Bad : FrameResult::Incomplete;
    if (end > kMaxHeaderBytes)
        return FrameResult::Bad;
    std::string_view header(buffer.data(), end);
    bool found = false;
    size_t length = 0;
    while (!header.empty()) {
        size_t lineEnd = header.find("\r\n");
        std::string_view line = header.substr(0, lineEnd);
        // The last header line has no line break after it, and npos + 2 would wrap round to 1.
        header =
            lineEnd == std::string_view::npos ? std::string_view() : header.substr(lineEnd + 2);
        if (line.starts_with(kLengthField)) {
            found = ReadLength(line.substr(kLengthField.size()), maxBytes, length);
            if (!found)
                return FrameResult::Bad;
        }
    }
    if (!found)
        return FrameResult::Bad;
    // For "Content-Length: 5" end is 17, so the body starts at 21 and the buffer must hold 26
    // bytes.
    if (buffer.size() - end - 4 < length)
        return FrameResult::Incomplete;
    body = buffer.substr(end + 4, length);
    buffer.erase(0, end + 4 + length);
    return FrameResult::Message;
}

}  // namespace engine::debug
