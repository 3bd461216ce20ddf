// The gateway's answer to the version check, from outside: reading it never crashes or hangs,
// whatever the bytes, and the package address it yields comes out of those bytes.
#include "host/VersionCheck.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto answer =
        VersionCheck::ReadAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer && answer->ipaUrl.size() > size)
        std::abort();
    return 0;
}
