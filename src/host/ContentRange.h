#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value of an answer's "Content-Range" header, "bytes first-last/total", where the total
// may be "*" (unknown). Only what a server may send for a satisfied range is read: every number
// decimal, within 64 bits, first <= last, and last < total when the total is known.
struct ContentRange {
    int64_t first = 0;
    int64_t last = 0;
    std::optional<int64_t> total;  // empty for "*"

    // Empty when `value` is not such a range (an unsatisfied "bytes */N" included).
    static std::optional<ContentRange> Parse(std::string_view value);
};
