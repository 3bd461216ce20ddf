#include "diagnostics/FragmentSet.h"

#include <algorithm>
#include <cstring>

FragmentSet::FragmentSet(std::vector<std::string> fragments) : m_fragments(std::move(fragments)) {
    if (m_fragments.empty())
        return;
    m_window = m_fragments.front().size();
    for (const auto& fragment : m_fragments)
        m_window = std::min(m_window, fragment.size());
    if (m_window < kBlock)
        return;  // a text shorter than a block: FoundIn compares plainly
    // A block that ends j bytes before a window's end lets the window move j ahead.
    const size_t longest = std::min<size_t>(m_window - kBlock + 1, 255);
    m_shift.fill(static_cast<uint8_t>(longest));
    for (size_t f = 0; f < m_fragments.size(); ++f) {
        const auto* text = reinterpret_cast<const unsigned char*>(m_fragments[f].data());
        for (size_t end = kBlock - 1; end < m_window; ++end) {
            uint8_t& shift = m_shift[Hash(text + end)];
            shift = static_cast<uint8_t>(std::min<size_t>(shift, m_window - 1 - end));
        }
        m_ends.emplace_back(static_cast<uint16_t>(Hash(text + m_window - 1)),
                            static_cast<uint16_t>(f));
    }
}

bool FragmentSet::FoundIn(std::string_view message) const {
    if (m_window < kBlock) {
        return std::any_of(m_fragments.begin(), m_fragments.end(), [&](const std::string& f) {
            return message.find(f) != std::string_view::npos;
        });
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    for (size_t end = m_window - 1; end < message.size();) {
        const size_t hash = Hash(bytes + end);
        if (const uint8_t shift = m_shift[hash]; shift != 0) {
            end += shift;
            continue;
        }
        const size_t start = end + 1 - m_window;
        for (const auto& [endHash, f] : m_ends) {
            const std::string& fragment = m_fragments[f];
            if (endHash == hash && start + fragment.size() <= message.size() &&
                std::memcmp(bytes + start, fragment.data(), fragment.size()) == 0)
                return true;
        }
        ++end;
    }
    return false;
}
