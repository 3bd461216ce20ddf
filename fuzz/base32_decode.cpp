// Base-32 text from outside: Decode never fails, and whatever it answers encodes to a text that
// decodes to the same value.
#include "storage/Base32.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int32_t value = Base32::Decode(text);
    if (Base32::Decode(Base32::Encode(value)) != value)
        std::abort();
    return 0;
}
