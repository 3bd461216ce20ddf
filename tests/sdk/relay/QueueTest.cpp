// The relay's queue on its own: one order for every push, and a mark that holds back what came
// after it, across the queue's segment boundaries too.
#include "sdk/MpscQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Plinth::MpscQueue;

std::vector<int> TakeAll(MpscQueue<int>& queue, const MpscQueue<int>::Mark* upTo = nullptr) {
    std::vector<int> taken;
    int value = 0;
    while (upTo ? queue.TryPop(value, *upTo) : queue.TryPop(value))
        taken.push_back(value);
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

}  // namespace
