// The relay's queue on its own: one order for every push, and a mark that holds back what came
// after it, across the queue's segment boundaries too; threads that share a lane.
#include "sdk/MpscQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Plinth::MpscQueue;

// In batches of an odd size, so that batches straddle the segments' boundaries.
std::vector<int> TakeAll(MpscQueue<int>& queue, const MpscQueue<int>::Mark* upTo = nullptr) {
    std::vector<int> taken;
    int batch[7];
    while (size_t n = queue.TryPop(batch, 7, upTo ? *upTo : queue.Now()))
        taken.insert(taken.end(), batch, batch + n);
    return taken;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int i = from; i < to; ++i)
        values.push_back(i);
    return values;
}

TEST(MpscQueueTest, AMarkHoldsBackWhatCameAfterItAtAnyLength) {
    for (int before : {0, 1, 511, 512, 513, 1500}) {
        MpscQueue<int> queue;
        for (int i = 0; i < before; ++i)
            queue.Push(i);
        auto mark = queue.Now();
        for (int i = before; i < before + 600; ++i)
            queue.Push(i);
        EXPECT_EQ(TakeAll(queue, &mark), Range(0, before)) << before;
        EXPECT_EQ(TakeAll(queue), Range(before, before + 600)) << before;
        EXPECT_EQ(TakeAll(queue), std::vector<int>{}) << before;
    }
}

// More threads than lanes, so some share one and a lane's records need not come in ticket
// order; the consumer drains frame by frame while they push, across many segments.
TEST(MpscQueueTest, ThreadsSharingLanesGetEachRecordOutOnceAndInTheirOrder) {
    constexpr int kThreads = 12, kPerThread = 20000;
    MpscQueue<int> queue;
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
            }
            for (int i = 0; i < kPerThread; ++i)
                queue.Push(t * kPerThread + i);
            ++finished;
        });
    }
    go = true;
    std::vector<int> next(kThreads, 0);
    int taken = 0, outOfOrder = 0;
    // A frame that starts after the last push ends the test, whatever it finds.
    for (bool last = false; !last;) {
        last = finished.load() == kThreads;
        auto mark = queue.Now();
        int value = 0;
        while (queue.TryPop(value, mark)) {
            int& expected = next[static_cast<size_t>(value / kPerThread)];
            outOfOrder += value % kPerThread != expected;
            expected = value % kPerThread + 1;
            ++taken;
        }
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(taken, kThreads * kPerThread);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread));
    EXPECT_EQ(TakeAll(queue), std::vector<int>{});
}

}  // namespace
