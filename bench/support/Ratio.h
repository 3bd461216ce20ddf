#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Runs the registered benchmarks, keeping each one's time per iteration, then prints one
// "RATIO <name> = <value>" line per pair, measured in this same run. A ratio is the project's
// time over its baseline's (lower is better) unless the pair says it compares throughput.
// A benchmark with repetitions counts with its fastest one, the run least disturbed by the
// rest of the machine, and the repetitions of different benchmarks are interleaved, so that
// a busy stretch does not fall on one side of a pair only.
class RatioRun {
public:
    struct Pair {
        std::string name;
        std::string project;
        std::string baseline;
        bool throughput = false;  // report baseline time over project time instead
    };

    static int Main(int argc, char** argv, const std::vector<Pair>& pairs) {
        std::vector<char*> arguments(argv, argv + argc);
        char interleave[] = "--benchmark_enable_random_interleaving=true";
        arguments.insert(arguments.begin() + 1, interleave);  // the caller's flags still win
        argc = static_cast<int>(arguments.size());
        arguments.push_back(nullptr);
        benchmark::Initialize(&argc, arguments.data());
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        for (const auto& pair : pairs) {
            auto project = collector.times.find(pair.project);
            auto baseline = collector.times.find(pair.baseline);
            if (project == collector.times.end() || baseline == collector.times.end()) {
                std::printf("RATIO %s = n/a (filtered out)\n", pair.name.c_str());
                continue;
            }
            double ratio = pair.throughput ? baseline->second / project->second
                                           : project->second / baseline->second;
            std::printf("RATIO %s = %.3f\n", pair.name.c_str(), ratio);
        }
        benchmark::Shutdown();
        return 0;
    }

private:
    class Collector : public benchmark::ConsoleReporter {
    public:
        std::map<std::string, double> times;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const auto& run : runs) {
                if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                    // The time the benchmark says it measures: wall-clock or manual time
                    // when it asks for them, else the CPU time of its thread.
                    double time = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime()
                                                                 : run.GetAdjustedRealTime();
                    auto [it, added] = times.emplace(run.benchmark_name(), time);
                    if (!added && time < it->second)
                        it->second = time;
                }
            }
            ConsoleReporter::ReportRuns(runs);
        }
    };
};

}  // namespace bench
