#pragma once

#include "sdk/WalkCounters.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>

namespace Plinth {

// A first-in first-out queue for many producer threads and one consumer, without locks. The
// values sit in a chain of fixed-size segments; a push claims the next slot of the newest
// segment with one atomic increment (a full segment gets a successor, linked by compare-and-
// swap), so the claims put every push in one order across all threads: two threads that push in
// strict turns come out in those turns. The consumer takes slots in that order; a slot claimed
// but not yet filled ends what it can see for now, and the pushes after it wait behind it.
//
// A producer may still hold a segment the consumer has emptied, so the consumer frees emptied
// segments only once the newest-segment pointer has moved past them and no push is under way
// (WalkCounters); until then they wait in a list of their own, freed at the latest with the
// queue.
template <typename T>
class MpscQueue {
    static constexpr size_t kSlots = 512;

    struct Slot {
        std::atomic<bool> ready{false};
        std::optional<T> value;
    };
    struct Segment {
        std::atomic<size_t> claimed{0};
        std::atomic<Segment*> next{nullptr};
        Segment* retiredNext = nullptr;  // the consumer's
        Slot slots[kSlots];
    };

public:
    // Where the queue ended at some moment: the consumer can take exactly what came before.
    class Mark {
        friend class MpscQueue;
        const Segment* segment = nullptr;
        size_t index = 0;
    };

    MpscQueue() : m_newest(new Segment), m_oldest(m_newest.load()) {}
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;
    ~MpscQueue() {
        FreeRetired();
        while (m_oldest) {
            Segment* next = m_oldest->next.load();
            delete m_oldest;
            m_oldest = next;
        }
    }

    // Any thread.
    void Push(T value) {
        WalkCounters::Guard guard(m_pushes);
        for (;;) {
            Segment* segment = m_newest.load();
            size_t index = segment->claimed.fetch_add(1);
            if (index < kSlots) {
                Slot& slot = segment->slots[index];
                slot.value.emplace(std::move(value));
                slot.ready.store(true, std::memory_order_release);
                return;
            }
            Advance(segment);
        }
    }

    // The consumer's alone from here on.
    Mark Now() const {
        Mark mark;
        mark.segment = m_newest.load();
        size_t claimed = mark.segment->claimed.load();
        mark.index = claimed < kSlots ? claimed : kSlots;
        return mark;
    }

    // The oldest value pushed before `upTo` was taken, if it can be seen yet.
    bool TryPop(T& out, const Mark& upTo) {
        if (m_oldest == upTo.segment && m_taken >= upTo.index)
            return false;
        return TryPop(out);
    }

    bool TryPop(T& out) {
        if (m_taken == kSlots) {
            Segment* next = m_oldest->next.load();
            if (next == nullptr)
                return false;
            // Pushes that read the old segment from here on find it full and move on; only the
            // ones already counted may still hold it.
            Segment* expected = m_oldest;
            m_newest.compare_exchange_strong(expected, next);
            m_oldest->retiredNext = m_retired;
            m_retired = m_oldest;
            m_oldest = next;
            m_taken = 0;
            if (m_pushes.Quiet())
                FreeRetired();
        }
        Slot& slot = m_oldest->slots[m_taken];
        if (!slot.ready.load(std::memory_order_acquire))
            return false;
        out = std::move(*slot.value);
        slot.value.reset();
        ++m_taken;
        return true;
    }

private:
    // Links a successor to a full segment (one thread's wins) and moves the newest pointer on.
    void Advance(Segment* full) {
        Segment* next = full->next.load();
        if (next == nullptr) {
            auto* made = new Segment;
            if (full->next.compare_exchange_strong(next, made))
                next = made;
            else
                delete made;
        }
        m_newest.compare_exchange_strong(full, next);
    }

    void FreeRetired() {
        while (m_retired) {
            Segment* next = m_retired->retiredNext;
            delete m_retired;
            m_retired = next;
        }
    }

    // Apart, so producers claiming slots do not keep moving the consumer's line.
    alignas(64) std::atomic<Segment*> m_newest;
    WalkCounters m_pushes;
    alignas(64) Segment* m_oldest;
    size_t m_taken = 0;
    Segment* m_retired = nullptr;
};

}  // namespace Plinth
