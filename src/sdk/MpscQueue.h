#pragma once

#include "sdk/MpscLane.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace Plinth {

// A first-in first-out queue for many producer threads and one consumer, without locks. Every
// push takes a ticket from one counter with one atomic increment, so the tickets put every push
// in one order across all threads: two threads that push in strict turns come out in those
// turns. The record then goes, with its ticket, into a lane picked by the pushing thread, so
// producers on different threads write to memory of their own and share only the counter. The
// consumer hands out the tickets in turn, each from the head of the lane that holds it; a ticket
// taken but not yet in its lane ends what it can see for now, and the pushes after it wait
// behind it.
template <typename T>
class MpscQueue {
    static constexpr size_t kLanes = 8;
    static constexpr uint64_t kUnknown = ~uint64_t{0};
    using Lane = MpscLane<T>;

public:
    // Where the queue ended at some moment: the consumer can take exactly what came before.
    class Mark {
        friend class MpscQueue;
        uint64_t ticket = 0;
        typename Lane::Mark lanes[kLanes];
    };

    MpscQueue() { std::fill(std::begin(m_heads), std::end(m_heads), kUnknown); }
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;
    ~MpscQueue() {
        for (auto& lane : m_lanes)
            delete lane.load(std::memory_order_acquire);
    }

    // Any thread.
    void Push(T value) {
        Lane& lane = ThisThreadsLane();
        // Sequentially consistent, before the lane reads its newest segment: the lane frees
        // segments by ticket (see MpscLane). Coherence of this one counter alone puts a push
        // that happened before another in front of it.
        uint64_t ticket = m_tickets.fetch_add(1);
        lane.Push(ticket, std::move(value));
    }

    // The consumer's alone from here on.
    Mark Now() {
        Mark mark;
        // Relaxed: a bound only; a push that happened before this read is counted by coherence.
        mark.ticket = m_tickets.load(std::memory_order_relaxed);
        for (size_t i = 0; i < kLanes; ++i) {
            if (m_known[i] == nullptr) {
                // Acquire: pairs with the lane's install, so it is seen constructed.
                m_known[i] = m_lanes[i].load(std::memory_order_acquire);
                if (m_known[i] != nullptr)
                    m_inUse[m_inUseCount++] = i;
            }
            if (m_known[i] != nullptr) {
                m_known[i]->FreeRetired(m_next);
                mark.lanes[i] = m_known[i]->Now();
            }
        }
        return mark;
    }

    // Moves up to `max` of the oldest values pushed before `upTo` into `out`, as far as they
    // can be seen yet, in order; how many. A lane holds its tickets in order when one thread
    // pushes into it, so the next ticket is at the head of a lane, and the records that follow
    // it there often carry the tickets after it: those are taken in one run.
    size_t TryPop(T* out, size_t max, const Mark& upTo) {
        size_t taken = 0;
        while (taken < max && m_next < upTo.ticket) {
            if (Waiting(m_next)) {
                std::optional<T>& cell = Cell(m_next++);
                out[taken++] = std::move(*cell);
                cell.reset();
                continue;
            }
            bool anyHead = false;
            size_t i = LaneHolding(m_next, upTo, anyHead);
            if (i == kLanes) {
                if (!anyHead)
                    break;  // the next ticket is taken but not in its lane yet
                SetHeadsAside();
                continue;
            }
            // The lane's head is read again next time, where the run ended.
            m_heads[i] = kUnknown;
            uint64_t room = std::min<uint64_t>(max - taken, upTo.ticket - m_next);
            size_t run = m_known[i]->TakeRun(m_next, out + taken, static_cast<size_t>(room));
            taken += run;
            m_next += run;
        }
        return taken;
    }

    bool TryPop(T& out, const Mark& upTo) { return TryPop(&out, 1, upTo) == 1; }
    bool TryPop(T& out) { return TryPop(out, Now()); }

private:
    Lane& ThisThreadsLane() {
        static std::atomic<size_t> next{0};
        thread_local const size_t index = next.fetch_add(1, std::memory_order_relaxed) % kLanes;
        std::atomic<Lane*>& slot = m_lanes[index];
        // Acquire, and acq_rel on the install: whoever finds the lane sees it constructed.
        Lane* lane = slot.load(std::memory_order_acquire);
        if (lane == nullptr) {
            auto* made = new Lane;
            if (slot.compare_exchange_strong(lane, made, std::memory_order_acq_rel,
                                             std::memory_order_acquire))
                lane = made;
            else
                delete made;
        }
        return *lane;
    }

    // The lane whose head holds `ticket`, or kLanes; `anyHead` tells whether a lane has a head
    // at all. Lanes the mark does not know are skipped: a lane made later holds back all it has.
    size_t LaneHolding(uint64_t ticket, const Mark& upTo, bool& anyHead) {
        for (size_t n = 0; n < m_inUseCount; ++n) {
            size_t i = m_inUse[n];
            if (m_heads[i] == kUnknown && !Refresh(i, upTo))
                continue;
            if (m_heads[i] == ticket)
                return i;
            anyHead = true;
        }
        return kLanes;
    }

    // Every head is later than the next ticket, which may lie behind one where threads share a
    // lane: the heads go into the window, so that the lanes show what follows them.
    void SetHeadsAside() {
        for (size_t n = 0; n < m_inUseCount; ++n) {
            size_t i = m_inUse[n];
            if (m_heads[i] != kUnknown) {
                Park(m_heads[i], m_known[i]->Take());
                m_heads[i] = kUnknown;
            }
        }
    }

    // Reads the ticket at the head of lane i, before the mark; false when there is none yet.
    bool Refresh(size_t i, const Mark& upTo) {
        uint64_t ticket = 0;
        if (!m_known[i]->Peek(upTo.lanes[i], m_tickets, ticket))
            return false;
        m_heads[i] = ticket;
        return true;
    }

    bool Waiting(uint64_t ticket) const { return !m_window.empty() && Cell(ticket).has_value(); }

    // Every ticket in the window lies in [m_next, m_next + its size).
    void Park(uint64_t ticket, T value) {
        if (ticket - m_next >= m_window.size())
            Grow(ticket - m_next);
        Cell(ticket).emplace(std::move(value));
    }

    void Grow(uint64_t offset) {
        size_t size = m_window.empty() ? 256 : m_window.size();
        while (size <= offset)
            size *= 2;
        std::vector<std::optional<T>> grown(size);
        for (uint64_t t = m_next; t < m_next + m_window.size(); ++t)
            grown[t & (size - 1)] = std::move(Cell(t));
        m_window.swap(grown);
    }

    std::optional<T>& Cell(uint64_t ticket) { return m_window[ticket & (m_window.size() - 1)]; }
    const std::optional<T>& Cell(uint64_t ticket) const {
        return m_window[ticket & (m_window.size() - 1)];
    }

    alignas(64) std::atomic<uint64_t> m_tickets{0};
    alignas(64) std::atomic<Lane*> m_lanes[kLanes] = {};
    // The consumer's: the next ticket to hand out, each lane's head ticket as last read, the
    // lanes, and the window of records taken from behind a later head.
    alignas(64) uint64_t m_next = 0;
    uint64_t m_heads[kLanes];
    Lane* m_known[kLanes] = {};   // the lanes as last seen, by index
    size_t m_inUse[kLanes] = {};  // the indexes of those there are, in the order they were seen
    size_t m_inUseCount = 0;
    std::vector<std::optional<T>> m_window;
};

}  // namespace Plinth
