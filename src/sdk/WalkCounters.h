#pragma once

#include <atomic>
#include <cstddef>

namespace Plinth {

// Tells a thread that frees shared memory whether another thread may still be reading it. A
// reader counts itself around its reads (Guard), in one of a few counters picked by thread so
// that readers on many threads do not fight over one cache line. A freer first makes the memory
// unreachable for new readers, then frees it only if Quiet(): any reader that could still hold
// it began before it became unreachable, so it is still counted. That argument needs the
// reader's count and its read of the pointer, and the freer's unlinking and its reading of the
// counts, sequentially consistent: otherwise each side could miss the other's write.
class WalkCounters {
public:
    class Guard {
    public:
        explicit Guard(const WalkCounters& counters)
            : m_walks(counters.m_counters[ThisThreadsCounter()].walks) {
            m_walks.fetch_add(1);
        }
        // Release: the walk's reads happen before a freer's (sequentially consistent, so also
        // acquiring) read of the count that finds it back at zero.
        ~Guard() { m_walks.fetch_sub(1, std::memory_order_release); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::atomic<int>& m_walks;
    };

    bool Quiet() const {
        for (const Counter& counter : m_counters) {
            if (counter.walks.load() != 0)
                return false;
        }
        return true;
    }

private:
    static constexpr size_t kCounters = 8;
    struct alignas(64) Counter {
        std::atomic<int> walks{0};
    };

    // Threads take the counters in turn as they first read.
    static size_t ThisThreadsCounter() {
        static std::atomic<size_t> next{0};
        thread_local const size_t index = next.fetch_add(1, std::memory_order_relaxed) % kCounters;
        return index;
    }

    mutable Counter m_counters[kCounters];
};

}  // namespace Plinth
