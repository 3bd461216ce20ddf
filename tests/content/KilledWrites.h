#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace testing_support {

// What the child of the writer's kill test writes: write number n goes to target n % kTargets
// and holds bytes that only write n has, a few megabytes of them, so a kill meets every part
// of a write (the temporary file half written, flushed, renamed).
struct KilledWrites {
    static constexpr long kTargets = 2;

    static std::string TargetOf(const std::string& directory, long write) {
        return directory + "/target" + std::to_string(write % kTargets) + ".bin";
    }

    static std::string Content(long write) {
        const size_t size = (1u << 20) + static_cast<size_t>(write % 3) * (512u << 10);
        std::string block(256, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((static_cast<size_t>(write) * 131 + i * 7) & 0xff);
        std::string bytes;
        bytes.reserve(size);
        while (bytes.size() < size)
            bytes.append(block, 0, std::min(block.size(), size - bytes.size()));
        const std::string header = "v" + std::to_string(write) + ":";
        return bytes.replace(0, header.size(), header);
    }
};

}  // namespace testing_support
