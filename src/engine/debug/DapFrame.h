#pragma once

#include <cstddef>
#include <string>

namespace engine::debug {

// Content-Length framing of the Debug Adapter Protocol, over bytes from outside.
enum class FrameResult {
    Incomplete,  // more bytes are needed
    Message,     // one message's body was taken from the front of the buffer
    Bad,         // a header that is none, or a length beyond the bound: drop the peer
};

// Takes the first whole message off `buffer` into `body`. Bodies longer than `maxBytes`, and
// headers longer than a kilobyte, are Bad before any of their bytes are kept.
FrameResult TakeFrame(std::string& buffer, size_t maxBytes, std::string& body);

}  // namespace engine::debug
