#pragma once

#include "sdk/WalkCounters.h"

#include <atomic>
#include <utility>
#include <vector>

namespace Plinth {

// An ordered list of subscribers that any thread may change and walk without a lock. A change
// copies the current list, edits the copy and installs it with a compare-and-swap, retrying from
// a fresh read when another thread won; a list is never changed once installed, so a walk sees
// the list as it was when the walk began.
//
// Reclamation: a replaced list may still be walked by a thread that read it just before, so it
// is retired, not freed. Each walk counts itself around its read (WalkCounters); a change, after
// installing its list, takes the whole retired stack and frees it only when no walk is under way
// then (one that begins later reads a list not in the stack). Otherwise the stack goes back and
// a later change or the destructor frees it.
template <typename S>
class SubscriberList {
public:
    SubscriberList() = default;
    SubscriberList(const SubscriberList&) = delete;
    SubscriberList& operator=(const SubscriberList&) = delete;
    ~SubscriberList() {
        delete m_current.load();
        FreeChain(m_retired.exchange(nullptr));
    }

    void Add(S subscriber) {
        Change([&](std::vector<S>& items) {
            items.push_back(subscriber);
            return true;
        });
    }

    // Removes the last occurrence; false (and no change) when it is not in the list.
    bool Remove(const S& subscriber) {
        return Change([&](std::vector<S>& items) {
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                if (*it == subscriber) {
                    items.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        });
    }

    bool Empty() const {
        WalkCounters::Guard guard(m_walkers);
        const List* list = m_current.load();
        return list == nullptr || list->items.empty();
    }

    // Calls visit(subscriber) for each subscriber of the list as it is now, in order.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        WalkCounters::Guard guard(m_walkers);
        if (const List* list = m_current.load()) {
            for (const S& subscriber : list->items)
                visit(subscriber);
        }
    }

private:
    struct List {
        std::vector<S> items;
        List* nextRetired = nullptr;
    };

    template <typename Edit>
    bool Change(Edit&& edit) {
        List* seen = nullptr;
        {
            // Copying the current list reads it like a walk does.
            WalkCounters::Guard guard(m_walkers);
            seen = m_current.load();
            for (;;) {
                auto* next = new List{seen ? seen->items : std::vector<S>{}};
                if (!edit(next->items)) {
                    delete next;
                    return false;
                }
                if (m_current.compare_exchange_weak(seen, next))
                    break;
                delete next;  // `seen` now holds the list that won; edit that one
            }
        }
        if (seen)
            Retire(seen, seen);
        Reclaim();
        return true;
    }

    // Pushes the chain first..last onto the retired stack.
    void Retire(List* first, List* last) {
        List* top = m_retired.load();
        do {
            last->nextRetired = top;
        } while (!m_retired.compare_exchange_weak(top, first));
    }

    void Reclaim() {
        List* chain = m_retired.exchange(nullptr);
        if (chain == nullptr)
            return;
        if (m_walkers.Quiet()) {
            FreeChain(chain);
            return;
        }
        List* last = chain;
        while (last->nextRetired)
            last = last->nextRetired;
        Retire(chain, last);
    }

    static void FreeChain(List* chain) {
        while (chain) {
            List* next = chain->nextRetired;
            delete chain;
            chain = next;
        }
    }

    alignas(64) std::atomic<List*> m_current{nullptr};
    std::atomic<List*> m_retired{nullptr};
    WalkCounters m_walkers;
};

}  // namespace Plinth
