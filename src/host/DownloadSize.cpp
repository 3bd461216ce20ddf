#include "host/DownloadSize.h"

#include <fmt/format.h>

namespace {

// A whole number with a comma between groups of three digits and two decimals: 1234 ->
// "1,234.00".
std::string WithGroups(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text + ".00";
}

}  // namespace

DownloadSize DownloadSize::Of(uint64_t bytes) {
    uint64_t kilobytes = bytes / 1024;
    if (kilobytes > 1024)
        return {bytes / 1048576, "M"};
    return {kilobytes, "KB"};
}

std::string DownloadSize::ProgressText(float fraction) const {
    // In single precision, as the progress the content system reports.
    float done = fraction * static_cast<float>(amount);
    auto whole = done > 0 ? static_cast<uint64_t>(done) : 0;
    return fmt::format("正在下载:{}{}/{}{}", WithGroups(whole), unit, WithGroups(amount), unit);
}
