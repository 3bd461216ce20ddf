// Records from four producer threads to one consumer that takes them once a frame: through the
// SDK relay (the client event's enqueue handler on the producer's side, the frame's drain into
// the relay's event on the main thread) against a bare moodycamel queue with the same threads,
// records and frames. Wall-clock time: the work is spread over threads; the ratio is records
// per second, the relay's over the queue's.
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "sdk/SDKManager.h"
#include "support/Ratio.h"

#include <concurrentqueue/concurrentqueue.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kProducers = 4;
constexpr int kPerProducer = 250'000;
constexpr int kTotal = kProducers * kPerProducer;

using Record = std::shared_ptr<Plinth::MessageEventArgs>;

struct Sender : Plinth::Object {};

// Each producer's records, made once: both sides move the same objects, so neither pays for
// making them and no two threads touch one record's count.
const std::vector<std::vector<Record>>& Records() {
    static const auto records = [] {
        std::vector<std::vector<Record>> made(kProducers);
        for (auto& list : made) {
            for (int i = 0; i < kPerProducer; ++i)
                list.push_back(std::make_shared<Plinth::MessageEventArgs>("r"));
        }
        return made;
    }();
    return records;
}

// Runs `push(producer, record)` on kProducers threads released together while `frame()` runs
// on this thread until it returns true.
template <typename Push, typename Frame>
void Run(Push push, Frame frame) {
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        // Each producer keeps its own copy of `push`: one read through this thread's stack per
        // record would share a cache line with what the consumer writes per record.
        producers.emplace_back([&go, push, p] {
            while (!go.load(std::memory_order_acquire)) {
            }
            for (const Record& record : Records()[static_cast<size_t>(p)])
                push(record);
        });
    }
    go.store(true, std::memory_order_release);
    while (!frame()) {
    }
    for (auto& producer : producers)
        producer.join();
}

void BM_RelayThroughput(benchmark::State& state) {
    Records();
    engine::World world;
    Plinth::SDKManager* relay = Plinth::SDKManager::Instance();
    int delivered = 0;
    relay->LuaOnLoginUserInfo.Add([&](Plinth::SDKManager*, const Record&) { ++delivered; });
    auto& event = Plinth::LoginClient::Instance().OnUserInfo;
    const Sender sender;
    for (auto _ : state) {
        delivered = 0;
        Run([&](const Record& record) { event.Raise(sender, record); },
            [&] {
                engine::PlayerLoop::Step(0.02);
                return delivered == kTotal;
            });
    }
    state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_RelayThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoodycamelThroughput(benchmark::State& state) {
    Records();
    moodycamel::ConcurrentQueue<Record> queue;
    std::vector<Record> batch(256);
    for (auto _ : state) {
        int delivered = 0;
        Run([&](const Record& record) { queue.enqueue(record); },
            [&] {
                while (size_t taken = queue.try_dequeue_bulk(batch.begin(), batch.size())) {
                    delivered += static_cast<int>(taken);
                    for (size_t i = 0; i < taken; ++i)
                        batch[i].reset();
                }
                return delivered == kTotal;
            });
    }
    state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_MoodycamelThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(argc, argv,
                                 {{"relay_throughput", "BM_RelayThroughput/real_time",
                                   "BM_MoodycamelThroughput/real_time", true}});
}
