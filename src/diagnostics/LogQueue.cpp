#include "diagnostics/LogQueue.h"

#include <algorithm>
#include <utility>

LogData& LogQueue::PushSlot(size_t limit) {
    // Slots once used keep their text buffers, so the one after the newest entry has one
    // to write into as soon as the ring has gone round once.
    if (m_size >= limit)
        PopFront(m_size - limit + 1);
    if (m_size == m_slotCount)
        Grow();
    return m_slots[Index(m_size++)];
}

void LogQueue::PopFront(size_t count) {
    count = std::min(count, m_size);
    if (count == 0)
        return;
    m_head = Index(count);
    m_size -= count;
}

void LogQueue::Grow() {
    std::vector<LogData> slots;
    slots.reserve(std::max<size_t>(8, m_slotCount * 2));
    for (size_t i = 0; i < m_slotCount; ++i)
        slots.push_back(std::move(m_slots[Index(i)]));
    slots.resize(slots.capacity(), LogData({}, {}, engine::LogType::Error));
    m_slots = std::move(slots);
    m_slotCount = m_slots.size();
    m_head = 0;
}
