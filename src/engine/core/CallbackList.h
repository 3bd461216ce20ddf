#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class Behaviour;

// The behaviours one pass of the loop calls, in creation (instance id) order. Additions wait
// until the next pass begins and removals leave a hole, so a pass can walk the list while its
// callbacks enable, disable or destroy components.
class CallbackList {
public:
    void Add(Behaviour* behaviour, int id) { m_pending.push_back({id, behaviour}); }

    void Remove(Behaviour* behaviour, int id) {
        // Outside a pass the pending ones join first, so a removal is a binary search however
        // many were added since the list was last walked (a list that is rarely walked, like
        // the one of application events, would otherwise make every removal a linear scan).
        if (m_walking == 0) {
            MergePending();
        } else {
            auto pending =
                std::find_if(m_pending.begin(), m_pending.end(),
                             [behaviour](const Slot& s) { return s.behaviour == behaviour; });
            if (pending != m_pending.end()) {
                m_pending.erase(pending);
                return;
            }
        }
        auto slot = std::lower_bound(m_slots.begin(), m_slots.end(), id,
                                     [](const Slot& s, int value) { return s.id < value; });
        if (slot != m_slots.end() && slot->id == id && slot->behaviour == behaviour) {
            slot->behaviour = nullptr;
            ++m_holes;
            // Dead slots go once they are half the list, so removals stay cheap on average.
            if (m_walking == 0 && m_holes * 2 > m_slots.size())
                Compact();
        }
    }

    // Calls `call` for each behaviour present when the pass began and still present.
    template <typename Call>
    void ForEach(Call&& call) {
        Merge();
        ++m_walking;
        const size_t count = m_slots.size();
        for (size_t i = 0; i < count; ++i) {
            if (Behaviour* behaviour = m_slots[i].behaviour)
                call(*behaviour);
        }
        --m_walking;
    }

private:
    struct Slot {
        int id;
        Behaviour* behaviour;  // null once it left; the slot goes at the next merge
    };

    void Merge() {
        if (m_walking > 0)
            return;  // a nested pass must not move slots under the outer one
        Compact();
        MergePending();
    }

    void Compact() {
        if (m_holes == 0)
            return;
        std::erase_if(m_slots, [](const Slot& s) { return s.behaviour == nullptr; });
        m_holes = 0;
    }

    void MergePending() {
        if (m_pending.empty())
            return;
        auto byId = [](const Slot& a, const Slot& b) { return a.id < b.id; };
        std::sort(m_pending.begin(), m_pending.end(), byId);
        auto middle = static_cast<std::ptrdiff_t>(m_slots.size());
        m_slots.insert(m_slots.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
        std::inplace_merge(m_slots.begin(), m_slots.begin() + middle, m_slots.end(), byId);
    }

    std::vector<Slot> m_slots;
    std::vector<Slot> m_pending;
    size_t m_holes = 0;
    int m_walking = 0;
};

}  // namespace engine
