#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Plinth {

// One lane of MpscQueue: a first-in first-out chain of fixed-size segments that several threads
// may push into (lanes are picked by thread, so usually one does) and one consumer takes from.
// A push claims the next slot of the newest segment with one atomic increment; a full segment
// gets a successor, linked by compare-and-swap. A slot claimed but not yet filled ends what the
// consumer can see for now.
//
// Reclamation, without a count per push: every push of the owning queue first takes a ticket
// from the queue's counter, sequentially consistent, and only then reads this lane's newest
// segment, sequentially consistent too. The consumer retires an emptied segment by moving the
// newest pointer past it (a sequentially consistent compare-and-swap, or finding a producer did)
// and then reading the ticket counter, sequentially consistent: call that X. A push whose ticket
// came later than that read in the single total order reads the newest pointer later still, so
// it never sees the retired segment. A push with a ticket below X may still hold it, but it is
// done with it once its own record is in a slot, which the consumer sees with acquire when it
// takes that record. So a segment retired at X is freed once the queue has taken every ticket
// below X (FreeRetired); a stalled producer delays only the freeing, never a record.
template <typename T>
class MpscLane {
    static constexpr size_t kSlots = 512;

    // The stamp says whether a value was put there and carries the push's ticket with it. The
    // consumer leaves it when it takes the value: the slots before its own position are spent.
    struct Slot {
        std::atomic<uint64_t> stamp{0};  // 0 while empty, else the ticket + 1
        union {
            T value;
        };
        Slot() {}
        ~Slot() {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
    };
    struct Segment {
        std::atomic<size_t> claimed{0};
        std::atomic<Segment*> next{nullptr};
        Segment* retiredNext = nullptr;  // the consumer's, as is retiredAt
        uint64_t retiredAt = 0;
        Slot slots[kSlots];

        // Destroys the values put from slot `first` on (the ones before were taken).
        void DestroyFrom(size_t first) {
            for (size_t i = first; i < kSlots; ++i) {
                if (slots[i].stamp.load(std::memory_order_relaxed) != 0)
                    slots[i].value.~T();
            }
        }
    };

public:
    // Where the lane ended at some moment: the consumer can take exactly what came before. A
    // default mark holds everything back.
    class Mark {
        friend class MpscLane;
        const Segment* segment = nullptr;
        size_t index = 0;
    };

    MpscLane() : m_newest(new Segment), m_oldest(m_newest.load(std::memory_order_relaxed)) {}
    MpscLane(const MpscLane&) = delete;
    MpscLane& operator=(const MpscLane&) = delete;
    // The last owner's: every push happened before.
    ~MpscLane() {
        FreeRetired(~uint64_t{0});
        size_t first = m_taken;
        while (m_oldest) {
            Segment* next = m_oldest->next.load(std::memory_order_relaxed);
            m_oldest->DestroyFrom(first);
            delete m_oldest;
            m_oldest = next;
            first = 0;
        }
    }

    // Any thread, after taking its ticket from the owning queue (see above).
    void Push(uint64_t ticket, T value) {
        for (;;) {
            // Sequentially consistent: the reclamation argument above orders this read after the
            // ticket. It also acquires the segment its creator published.
            Segment* segment = m_newest.load();
            // Relaxed: the claim only has to be unique; the slot's stamp publishes the value.
            size_t index = segment->claimed.fetch_add(1, std::memory_order_relaxed);
            if (index < kSlots) {
                Slot& slot = segment->slots[index];
                new (&slot.value) T(std::move(value));
                // Release: the consumer's acquire of the stamp sees the value, and everything
                // this push did with the segment before.
                slot.stamp.store(ticket + 1, std::memory_order_release);
                return;
            }
            Advance(segment);
        }
    }

    // The consumer's alone from here on.
    Mark Now() const {
        Mark mark;
        mark.segment = m_newest.load();
        // Relaxed: a bound only; a push that happened before this read is counted by coherence.
        size_t claimed = mark.segment->claimed.load(std::memory_order_relaxed);
        mark.index = claimed < kSlots ? claimed : kSlots;
        return mark;
    }

    // Whether the oldest value not taken was pushed before `upTo` and can be seen yet; its
    // ticket if so. `tickets` is the owning queue's counter, read when a segment is retired.
    bool Peek(const Mark& upTo, const std::atomic<uint64_t>& tickets, uint64_t& ticket) {
        if (upTo.segment == nullptr)
            return false;
        // The mark's own segment is never left: what follows it is after the mark.
        if (m_taken == kSlots && m_oldest != upTo.segment && !RetireOldest(tickets))
            return false;
        if (m_oldest == upTo.segment && m_taken >= upTo.index)
            return false;
        // Acquire: pairs with the push's release of the stamp.
        uint64_t stamp = m_oldest->slots[m_taken].stamp.load(std::memory_order_acquire);
        if (stamp == 0)
            return false;
        ticket = stamp - 1;
        return true;
    }

    // Takes the value Peek found.
    T Take() {
        Slot& slot = m_oldest->slots[m_taken++];
        T value = std::move(slot.value);
        slot.value.~T();
        return value;
    }

    // Moves into `out` the values that follow in this segment as long as they carry the
    // tickets `first`, `first` + 1, ..., at most `max`; how many. The caller found `first` at
    // the head with Peek and bounds `max` by its own mark's ticket, which is all a run needs: a
    // record claimed here after the lane's mark but with an earlier ticket had its place in the
    // order when the mark was taken.
    size_t TakeRun(uint64_t first, T* out, size_t max) {
        size_t end = kSlots - m_taken > max ? m_taken + max : kSlots;
        size_t taken = 0;
        // Acquire: pairs with each push's release of its stamp.
        while (m_taken < end &&
               m_oldest->slots[m_taken].stamp.load(std::memory_order_acquire) == first + taken + 1)
            out[taken++] = Take();
        return taken;
    }

    // Frees the retired segments no push can still hold, the queue having taken every ticket
    // below `takenBelow`.
    void FreeRetired(uint64_t takenBelow) {
        while (m_retired && m_retired->retiredAt <= takenBelow) {
            Segment* next = m_retired->retiredNext;
            delete m_retired;
            m_retired = next;
        }
        if (m_retired == nullptr)
            m_retiredLast = nullptr;
    }

private:
    // Moves on from an emptied oldest segment to its successor, if it has one yet.
    bool RetireOldest(const std::atomic<uint64_t>& tickets) {
        // Acquire: pairs with the release of the link, so the successor's slots are constructed.
        Segment* next = m_oldest->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        // Sequentially consistent, as is the ticket read after it: see the class comment. A
        // failed exchange reads the pointer a producer already moved on.
        Segment* expected = m_oldest;
        m_newest.compare_exchange_strong(expected, next);
        m_oldest->retiredAt = tickets.load();
        // Oldest first: retiredAt only grows along the list.
        if (m_retiredLast)
            m_retiredLast->retiredNext = m_oldest;
        else
            m_retired = m_oldest;
        m_retiredLast = m_oldest;
        m_oldest = next;
        m_taken = 0;
        return true;
    }

    // Links a successor to a full segment (one thread's wins) and moves the newest pointer on.
    void Advance(Segment* full) {
        // Acquire, and acq_rel on the link: whoever reads the successor sees it constructed.
        Segment* next = full->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            auto* made = new Segment;
            if (full->next.compare_exchange_strong(next, made, std::memory_order_acq_rel,
                                                   std::memory_order_acquire))
                next = made;
            else
                delete made;
        }
        // Sequentially consistent: the newest pointer's every change is, for the argument above.
        m_newest.compare_exchange_strong(full, next);
    }

    // Apart, so producers claiming slots do not keep moving the consumer's line.
    alignas(64) std::atomic<Segment*> m_newest;
    alignas(64) Segment* m_oldest;
    size_t m_taken = 0;
    Segment* m_retired = nullptr;  // oldest first
    Segment* m_retiredLast = nullptr;
};

}  // namespace Plinth
