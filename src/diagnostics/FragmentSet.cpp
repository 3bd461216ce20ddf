#include "diagnostics/FragmentSet.h"

#include <algorithm>
#include <cstring>
#include <utility>

FragmentSet::FragmentSet(std::vector<std::string> fragments) : m_fragments(std::move(fragments)) {
    if (m_fragments.empty())
        return;
    m_window = m_fragments.front().size();
    for (const auto& fragment : m_fragments)
        m_window = std::min(m_window, fragment.size());
    if (m_window < kBlock)
        return;  // a text shorter than a block: FoundIn compares plainly
    // Counted first, then placed, so that each hash's places lie side by side.
    m_first.assign(kTableSize + 1, 0);
    const auto blocks = [&](auto&& visit) {
        for (size_t f = 0; f < m_fragments.size(); ++f) {
            const auto* text = reinterpret_cast<const unsigned char*>(m_fragments[f].data());
            for (size_t end = kBlock - 1; end < m_window; ++end)
                visit(Hash(text + end),
                      Place{static_cast<uint32_t>(f), static_cast<uint32_t>(m_window - 1 - end)});
        }
    };
    blocks([&](size_t hash, Place) { ++m_first[hash + 1]; });
    for (size_t h = 0; h < kTableSize; ++h)
        m_first[h + 1] += m_first[h];
    m_places.resize(m_first[kTableSize]);
    std::vector<uint32_t> next(m_first.begin(), m_first.end() - 1);
    blocks([&](size_t hash, Place place) { m_places[next[hash]++] = place; });
}

bool FragmentSet::FoundIn(std::string_view message) const {
    if (m_window < kBlock) {
        return std::any_of(m_fragments.begin(), m_fragments.end(), [&](const std::string& f) {
            return message.find(f) != std::string_view::npos;
        });
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    const size_t stride = m_window - kBlock + 1;
    for (size_t end = m_window - 1; end < message.size(); end += stride) {
        const size_t hash = Hash(bytes + end);
        if (m_first[hash] != m_first[hash + 1] && FoundAt(bytes, message.size(), end, hash))
            return true;
    }
    return false;
}

bool FragmentSet::FoundAt(const unsigned char* bytes, size_t size, size_t end, size_t hash) const {
    for (uint32_t i = m_first[hash]; i < m_first[hash + 1]; ++i) {
        const Place& place = m_places[i];
        // The block ends at or after the window's first end, so the start is never before 0.
        const size_t start = end + place.distance + 1 - m_window;
        const std::string& fragment = m_fragments[place.fragment];
        // The first byte alone turns most candidates away without a call.
        if (start + fragment.size() <= size && bytes[start] == fragment.front() &&
            std::memcmp(bytes + start, fragment.data(), fragment.size()) == 0)
            return true;
    }
    return false;
}
