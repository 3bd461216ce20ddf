#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>

namespace bench {

// Times a benchmark's work in batches and reports, per iteration, the fastest batch scaled to
// the whole: other load on the machine only ever adds time, so the fastest batch measures the
// code itself. Each batch also runs at another depth of the C stack: on this kind of CPU a loop
// can run at half speed just because of where its stack frames fall relative to the data it
// touches, and that placement would otherwise decide a ratio. Both sides of a pair are to be
// measured the same way (and registered with UseManualTime).
class BestBatch {
public:
    static constexpr int kBatches = 16;

    template <typename Work>
    static void Time(benchmark::State& bench, Work&& work) {
        for (auto _ : bench) {
            double best = 1e30;
            for (int batch = 0; batch < kBatches; ++batch)
                best = std::min(best, TimeAtDepth(batch * kStackStep, work));
            bench.SetIterationTime(best * kBatches);
        }
    }

    // The name a benchmark timed this way reports under (a RatioRun pair names it so).
    static std::string Reported(const char* benchmark) {
        return std::string(benchmark) + "/manual_time";
    }

private:
    static constexpr size_t kStackStep = 272;  // 16 batches cover a little more than a 4 KB page

    template <typename Work>
    [[gnu::noinline]] static double TimeAtDepth(size_t depth, Work& work) {
        volatile char* pad = static_cast<char*>(__builtin_alloca(depth + 1));
        pad[0] = 0;
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

}  // namespace bench
