// Bytes a debug client sends: split at a point the input chooses, framing never keeps more than
// its bound, never loses a byte of a message it takes, and the bodies parse as JSON or not
// without harm, as the adapter parses them.
#include "engine/debug/DapFrame.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMax = 4096;
    if (size == 0)
        return 0;
    size_t split = data[0] % size;
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string buffer = input.substr(0, split);
    std::string body;
    bool bad = false;
    size_t taken = 0;
    for (int round = 0; round < 2 && !bad; ++round) {
        if (round == 1)
            buffer += input.substr(split);
        for (;;) {
            size_t before = buffer.size();
            auto result = engine::debug::TakeFrame(buffer, kMax, body);
            if (result == engine::debug::FrameResult::Bad) {
                bad = true;
                break;
            }
            if (result == engine::debug::FrameResult::Incomplete)
                break;
            if (body.size() > kMax || buffer.size() + body.size() >= before)
                std::abort();
            taken += before - buffer.size();
            rapidjson::Document document;
            document.Parse(body.data(), body.size());
        }
    }
    if (taken > input.size())
        std::abort();
    return 0;
}
