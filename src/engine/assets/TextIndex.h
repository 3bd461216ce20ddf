#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// Distinct texts, each found by the place it was added at (a catalog's keys and guids, found by
// the number of their entry). Filled once and then only looked up, it is an open-addressed
// table of 8-byte slots holding a hash and a place: tens of thousands of texts are indexed
// without a heap block each, and texts are compared only when their hashes agree.
// The texts are not copied; they must outlive the index.
class TextIndex {
public:
    // Room for `count` texts without growing.
    void Reserve(size_t count);
    // Adds the text at the next place; false (and nothing added) when it is there already.
    bool Add(std::string_view text);
    // The place the text was added at.
    std::optional<uint32_t> Find(std::string_view text) const;
    size_t size() const { return m_texts.size(); }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        uint32_t hash = 0;
        uint32_t place = kEmpty;
    };

    static uint32_t HashOf(std::string_view text);
    // The slot holding the text, or the empty one where it would go.
    size_t SlotOf(std::string_view text, uint32_t hash) const;
    void Rehash(size_t capacity);

    std::vector<std::string_view> m_texts;  // in the order added
    std::vector<Slot> m_slots;              // a power of two in size, at most half full
};

}  // namespace engine
