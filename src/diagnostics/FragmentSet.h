#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Texts looked for inside messages, all of them in one pass (Wu and Manber's method over
// three bytes at a time): a window as long as the shortest text slides along the message and skips
// ahead by what a table made once says of its last three bytes, so a message that holds none of
// the texts costs a few steps, whatever the number of texts.
class FragmentSet {
public:
    FragmentSet() = default;
    explicit FragmentSet(std::vector<std::string> fragments);

    bool FoundIn(std::string_view message) const;
    bool empty() const { return m_fragments.empty(); }

private:
    static constexpr size_t kTableSize = 4096;
    static constexpr size_t kBlock = 3;
    // The block of kBlock bytes that ends at `last`.
    static size_t Hash(const unsigned char* last) {
        return ((size_t{last[-2]} << 8) ^ (size_t{last[-1]} << 4) ^ last[0]) & (kTableSize - 1);
    }

    std::vector<std::string> m_fragments;
    size_t m_window = 0;  // the shortest fragment's length
    std::array<uint8_t, kTableSize> m_shift{};
    // (hash of a fragment's window end, fragment), for the windows that may end a match.
    std::vector<std::pair<uint16_t, uint16_t>> m_ends;
};
