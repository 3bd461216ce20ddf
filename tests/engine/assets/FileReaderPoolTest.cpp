#include "engine/assets/FileReaderPool.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

using namespace engine;

namespace {

TEST(FileReaderPool, HigherPrioritiesFirstThenSubmissionOrder) {
    FileReaderPool pool(1);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::mutex mutex;
    std::vector<int> order;
    auto record = [&](int tag) {
        return [&, tag] {
            std::lock_guard lock(mutex);
            order.push_back(tag);
        };
    };
    // The one reader is held here until everything else is queued.
    std::promise<void> holding;
    pool.Submit(0, [&holding, opened] {
        holding.set_value();
        opened.wait();
    });
    holding.get_future().wait();
    pool.Submit(1, record(1));
    pool.Submit(100, record(100));
    pool.Submit(3, record(3));
    pool.Submit(100, record(101));
    std::promise<void> finished;
    pool.Submit(-1, [&] { finished.set_value(); });
    gate.set_value();
    finished.get_future().wait();
    EXPECT_EQ(order, (std::vector<int>{100, 101, 3, 1}));
}

// Without threads nothing runs until the owner asks, and then all of it in the same order,
// work submitted by the work included.
TEST(FileReaderPool, WithoutThreadsTheOwnerRunsTheQueueInOrder) {
    FileReaderPool pool(0);
    std::vector<int> order;
    pool.Submit(1, [&] { order.push_back(1); });
    pool.Submit(100, [&] {
        order.push_back(100);
        pool.Submit(50, [&] { order.push_back(50); });
    });
    pool.Submit(3, [&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(pool.RunQueued(), 4u);
    EXPECT_EQ(order, (std::vector<int>{100, 50, 3, 1}));
    EXPECT_EQ(pool.RunQueued(), 0u);
}

}  // namespace
