// A Content-Range header from outside: Parse never fails, and whatever it accepts is a range a
// download can use as it stands (first <= last, and last inside a known total).
#include "host/ContentRange.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto range = ContentRange::Parse(text)) {
        if (range->first < 0 || range->first > range->last)
            std::abort();
        if (range->total && range->last >= *range->total)
            std::abort();
    }
    return 0;
}
