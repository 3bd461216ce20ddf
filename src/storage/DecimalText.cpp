#include "storage/DecimalText.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace {

template <typename T>
T Parse(std::string_view text, const char* what) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(kSpace);
    size_t last = text.find_last_not_of(kSpace);
    if (first == std::string_view::npos) {
        throw std::invalid_argument(std::string("the stored value is not a ") + what);
    }
    text = text.substr(first, last - first + 1);
    bool plus = text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) {
        throw std::invalid_argument(std::string("the stored value is not a ") + what);
    }
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        throw std::out_of_range(std::string("the stored value is out of range for a ") + what);
    }
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(std::string("the stored value is not a ") + what);
    }
    return value;
}

}  // namespace

int32_t DecimalText::ParseInt32(std::string_view text) {
    return Parse<int32_t>(text, "decimal 32-bit integer");
}

int64_t DecimalText::ParseInt64(std::string_view text) {
    return Parse<int64_t>(text, "decimal 64-bit integer");
}
