#pragma once

#include <cstdint>
#include <string_view>

// Decimal integers as the dictionaries' typed accessors store and read them: optional white
// space around, an optional sign, then digits. Anything else throws std::invalid_argument, a
// number out of range std::out_of_range; the text itself is not put in the message, since it
// may be a stored secret.
class DecimalText {
public:
    static int32_t ParseInt32(std::string_view text);
    static int64_t ParseInt64(std::string_view text);
};
