#pragma once

#include "storage/DecimalText.h"

#include <cstdint>
#include <string>
#include <string_view>

// The typed accessors of a string dictionary, over its Get and Set: numbers as decimal text,
// booleans as "1" and "0". A missing or empty value reads as 0 (false); a value that is not a
// decimal integer throws std::invalid_argument (std::out_of_range when too big).
template <typename Dict>
class TypedStringValues {
public:
    int32_t GetInteger(std::string_view key) const {
        std::string text = dict().Get(key);
        return text.empty() ? 0 : DecimalText::ParseInt32(text);
    }
    void SetInteger(std::string_view key, int32_t value) { dict().Set(key, std::to_string(value)); }
    int64_t GetLonglong(std::string_view key) const {
        std::string text = dict().Get(key);
        return text.empty() ? 0 : DecimalText::ParseInt64(text);
    }
    void SetLonglong(std::string_view key, int64_t value) {
        dict().Set(key, std::to_string(value));
    }
    bool GetBool(std::string_view key) const { return GetInteger(key) != 0; }
    void SetBool(std::string_view key, bool value) { dict().Set(key, value ? "1" : "0"); }

private:
    const Dict& dict() const { return static_cast<const Dict&>(*this); }
    Dict& dict() { return static_cast<Dict&>(*this); }
};
