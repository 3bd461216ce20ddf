// A gzip stream from outside: Uncompress either throws GzipError or answers at most the bytes
// it was allowed, and those compress and read back the same.
#include "content/WebRequestHelper.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMaxBytes = 1 << 20;
    std::vector<uint8_t> out;
    try {
        out = WebRequestHelper::Uncompress(std::span(data, size), kMaxBytes);
    } catch (const GzipError&) {
        return 0;
    }
    if (out.size() > kMaxBytes)
        std::abort();
    if (WebRequestHelper::Uncompress(WebRequestHelper::Compress(out), kMaxBytes) != out)
        std::abort();
    return 0;
}
