#pragma once

#include <cstdint>
#include <string>

// A download's size as the start-up screen shows it: whole kilobytes, or whole megabytes once
// that is more than 1024 kilobytes.
struct DownloadSize {
    uint64_t amount = 0;
    const char* unit = "KB";

    static DownloadSize Of(uint64_t bytes);

    // "正在下载:<done><unit>/<total><unit>", both whole numbers with group separators and two
    // decimals; <done> is `fraction` (0 to 1) of the total, cut toward zero.
    std::string ProgressText(float fraction) const;
};
