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

}  // namespace
