#pragma once

#include "diagnostics/LogData.h"

#include <cstddef>
#include <vector>

// The captured entries, oldest first, in a ring that keeps its slots and their text buffers:
// once it has gone round, capturing into it allocates nothing.
class LogQueue {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const LogData& operator[](size_t i) const { return m_slots[Index(i)]; }
    const LogData& front() const { return (*this)[0]; }
    const LogData& back() const { return (*this)[m_size - 1]; }

    // The slot for a new newest entry in a queue of at most `limit` (at least 1) entries:
    // the oldest ones go first as needed. Its fields hold whatever the slot held before.
    LogData& PushSlot(size_t limit);
    void PopFront(size_t count = 1);
    void clear() { m_head = m_size = 0; }

private:
    // Slot of the i-th entry, for i up to the size; no division, as this runs per capture (the
    // count of slots is kept for that too: the vector's would divide by a slot's size).
    size_t Index(size_t i) const {
        const size_t at = m_head + i;
        return at >= m_slotCount ? at - m_slotCount : at;
    }
    void Grow();

    std::vector<LogData> m_slots;
    size_t m_slotCount = 0;
    size_t m_head = 0;
    size_t m_size = 0;
};
