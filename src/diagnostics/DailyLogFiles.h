#pragma once

#include <cstddef>
#include <string>

// The directory of daily log files ("2024-03-05.txt"), which players keep across runs. Every
// write goes through the atomic writer: a day's file is rewritten whole with the new lines at
// its end, so a failed write leaves it as it was.
class DailyLogFiles {
public:
    // Appends `text` to the file of `date` in `directory` (made when missing). A file that would
    // grow past `maxBytes` loses its oldest entries (whole ones, cut after a separator) first,
    // so rewriting it stays cheap. False with `error` set when nothing was written.
    static bool Append(const std::string& directory, const std::string& date,
                       const std::string& text, size_t maxBytes, std::string& error);

    // True when `directory` exists and holds at least one regular file.
    static bool HasFiles(const std::string& directory);

    // Deletes all but the `keep` files that sort last by name (the newest days), after the
    // temporary files that writes killed half-way left beside them. For the start, while no
    // write is under way.
    static void Prune(const std::string& directory, size_t keep);

    static constexpr const char* kSeparator = "####";
};
