#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts looked for inside messages, all of them at once. Any placement of a window as long as
// the shortest text wholly holds one of the three-byte blocks that end every window - 2 bytes
// from the window's first end on, so only those blocks are looked up, in a table of where each
// block stands in the texts' windows; a message that holds none of the texts costs a few
// look-ups that do not wait on each other, whatever the number of texts, and a block that is in
// the table leads straight to the places a text could start.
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

    // A block of a fragment's window that ends `distance` bytes before the window's end.
    struct Place {
        uint32_t fragment;
        uint32_t distance;
    };
    // Whether a fragment starts where the block with `hash` ending at `end` puts one.
    bool FoundAt(const unsigned char* bytes, size_t size, size_t end, size_t hash) const;

    std::vector<std::string> m_fragments;
    size_t m_window = 0;  // the shortest fragment's length
    // The places of the blocks with hash h are m_places[m_first[h]] up to m_places[m_first[h+1]].
    std::vector<uint32_t> m_first;
    std::vector<Place> m_places;
};
