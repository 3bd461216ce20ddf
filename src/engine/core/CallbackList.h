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
                             [behaviour](const Pending& p) { return p.behaviour == behaviour; });
            if (pending != m_pending.end()) {
                m_pending.erase(pending);
                return;
            }
        }
        auto found = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        if (found == m_ids.end() || *found != id)
            return;
        Behaviour*& slot = m_behaviours[static_cast<size_t>(found - m_ids.begin())];
        if (slot != behaviour)
            return;
        slot = nullptr;
        ++m_holes;
        // Dead slots go once they are half the list, so removals stay cheap on average.
        if (m_walking == 0 && m_holes * 2 > m_ids.size())
            Compact();
    }

    // Calls `call` for each behaviour present when the pass began and still present.
    template <typename Call>
    void ForEach(Call&& call) {
        Merge();
        ++m_walking;
        const size_t count = m_behaviours.size();
        for (size_t i = 0; i < count; ++i) {
            if (Behaviour* behaviour = m_behaviours[i])
                call(*behaviour);
        }
        --m_walking;
    }

private:
    struct Pending {
        int id;
        Behaviour* behaviour;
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
        size_t kept = 0;
        for (size_t i = 0; i < m_ids.size(); ++i) {
            if (m_behaviours[i] != nullptr) {
                m_ids[kept] = m_ids[i];
                m_behaviours[kept] = m_behaviours[i];
                ++kept;
            }
        }
        m_ids.resize(kept);
        m_behaviours.resize(kept);
        m_holes = 0;
    }

    // The pending ones into their places by id, merged from the back so nothing moves twice.
    void MergePending() {
        if (m_pending.empty())
            return;
        std::sort(m_pending.begin(), m_pending.end(),
                  [](const Pending& a, const Pending& b) { return a.id < b.id; });
        size_t old = m_ids.size();
        size_t total = old + m_pending.size();
        m_ids.resize(total);
        m_behaviours.resize(total);
        size_t from = old, added = m_pending.size();
        for (size_t to = total; added > 0; --to) {
            if (from > 0 && m_ids[from - 1] > m_pending[added - 1].id) {
                --from;
                m_ids[to - 1] = m_ids[from];
                m_behaviours[to - 1] = m_behaviours[from];
            } else {
                --added;
                m_ids[to - 1] = m_pending[added].id;
                m_behaviours[to - 1] = m_pending[added].behaviour;
            }
        }
        m_pending.clear();
    }

    // Side by side rather than as pairs: a pass reads only the behaviours, half the memory.
    std::vector<int> m_ids;                // ascending
    std::vector<Behaviour*> m_behaviours;  // null once it left; the slot goes at the next merge
    std::vector<Pending> m_pending;
    size_t m_holes = 0;
    int m_walking = 0;
};

}  // namespace engine
