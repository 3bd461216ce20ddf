#include "engine/assets/TextIndex.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace engine {

uint32_t TextIndex::HashOf(std::string_view text) {
    uint64_t hash = std::hash<std::string_view>{}(text);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

void TextIndex::Reserve(size_t count) {
    m_texts.reserve(count);
    size_t capacity = std::bit_ceil(count * 2 + 2);
    if (capacity > m_slots.size())
        Rehash(capacity);
}

size_t TextIndex::SlotOf(std::string_view text, uint32_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.place == kEmpty || (slot.hash == hash && m_texts[slot.place] == text))
            return i;
    }
}

bool TextIndex::Add(std::string_view text) {
    if ((m_texts.size() + 1) * 2 > m_slots.size())
        Rehash(std::max<size_t>(16, m_slots.size() * 2));
    uint32_t hash = HashOf(text);
    Slot& slot = m_slots[SlotOf(text, hash)];
    if (slot.place != kEmpty)
        return false;
    slot = {hash, static_cast<uint32_t>(m_texts.size())};
    m_texts.push_back(text);
    return true;
}

std::optional<uint32_t> TextIndex::Find(std::string_view text) const {
    if (m_texts.empty())
        return std::nullopt;
    const Slot& slot = m_slots[SlotOf(text, HashOf(text))];
    if (slot.place == kEmpty)
        return std::nullopt;
    return slot.place;
}

void TextIndex::Rehash(size_t capacity) {
    m_slots.assign(capacity, Slot{});
    const size_t mask = capacity - 1;
    for (uint32_t place = 0; place < m_texts.size(); ++place) {
        uint32_t hash = HashOf(m_texts[place]);
        size_t i = hash & mask;
        while (m_slots[i].place != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = {hash, place};
    }
}

}  // namespace engine
