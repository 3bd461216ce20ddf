#pragma once

#include "engine/core/Input.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace player {

// Pointer input read from a text file and fed through engine Input on the frames it falls on
// (`veskhost run --input FILE`). One entry a line, in order of time; `#` starts a comment:
//
//   <seconds> press <x> <y> [pointer]
//   <seconds> move <x> <y> [pointer]
//   <seconds> release <x> <y> [pointer]
//   <seconds> scroll <x> <y> <dx> <dy>
//   <seconds> touches <count>
//
// Seconds are game time from the start of the run; positions are screen pixels, origin at the
// bottom left. An entry is fed before the first frame that ends at or after its time.
class InputReplay {
public:
    // A replay is a short script of taps; a larger file is not one.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxPointers = 10;

    // The replay in `path`, or nothing with `error` naming the file (and the line) and why.
    static std::optional<InputReplay> Load(const std::filesystem::path& path, std::string& error);
    // `text` as a replay; `name` is what errors call it.
    static std::optional<InputReplay> Parse(std::string_view text, const std::string& name,
                                            std::string& error);

    // Feeds every entry due by `time`: the game time at which the coming frame ends.
    void FeedUntil(double time);
    bool done() const { return m_next == m_entries.size(); }
    size_t size() const { return m_entries.size(); }

private:
    struct TouchCount {
        int count;
    };
    struct Entry {
        double time;
        std::variant<engine::PointerInput, TouchCount> what;
    };
    // One line's entry, or nothing with `error` saying why.
    static std::optional<Entry> ParseLine(std::string_view line, std::string& error);

    std::vector<Entry> m_entries;
    size_t m_next = 0;
};

}  // namespace player
