#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Runs the registered benchmarks and prints, per pair, the project's time over its baseline's
// (lower is better; the other way round for a pair that compares throughput) measured in this
// same run:
//
//   SPREAD <name> (min-max of P/B repetitions): project <median> [<min> - <max>], baseline ...
//   RATIO <name> = <the project's median over the baseline's>
//
// One sample moves with the rest of the machine and with code layout alone, so every benchmark
// runs kRepetitions times, the repetitions of all benchmarks shuffled together (a busy stretch
// falls on both sides of a pair), and a ratio compares medians, which a few disturbed runs do
// not move. The spread line shows how far each side's repetitions lay apart: when the ranges of
// the two sides overlap widely, the ratio is not to be trusted to its second digit.
//
// A side counts the time its benchmark says it measures: wall-clock time when it asks for it
// (UseRealTime, for work that waits on files, threads or the network), manual time when it
// times itself, else the CPU time of its thread.
class RatioRun {
public:
    struct Pair {
        std::string name;
        std::string project;
        std::string baseline;
        bool throughput = false;  // report baseline time over project time instead
    };

    static constexpr int kRepetitions = 9;

    static int Main(int argc, char** argv, const std::vector<Pair>& pairs) {
        std::vector<char*> arguments(argv, argv + argc);
        char interleave[] = "--benchmark_enable_random_interleaving=true";
        std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRepetitions);
        // Before the caller's flags, so that theirs still win.
        arguments.insert(arguments.begin() + 1, {interleave, repetitions.data()});
        argc = static_cast<int>(arguments.size());
        arguments.push_back(nullptr);
        benchmark::Initialize(&argc, arguments.data());
        Collector collector;
        benchmark::RunSpecifiedBenchmarks(&collector);
        std::fflush(stdout);
        for (const auto& pair : pairs)
            Print(pair, collector);
        benchmark::Shutdown();
        return 0;
    }

private:
    // The seconds each repetition of one benchmark took per iteration.
    struct Samples {
        std::vector<double> seconds;
        std::string error;

        double Median() const {
            std::vector<double> sorted = seconds;
            std::sort(sorted.begin(), sorted.end());
            size_t middle = sorted.size() / 2;
            return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
        }
        double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
        double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
    };

    class Collector : public benchmark::ConsoleReporter {
    public:
        std::map<std::string, Samples> samples;

        void ReportRuns(const std::vector<Run>& runs) override {
            for (const auto& run : runs) {
                if (run.run_type != Run::RT_Iteration)
                    continue;
                Samples& side = samples[run.benchmark_name()];
                if (run.error_occurred) {
                    side.error = run.error_message;
                } else if (run.iterations > 0) {
                    double time = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime()
                                                                 : run.GetAdjustedRealTime();
                    side.seconds.push_back(time / benchmark::GetTimeUnitMultiplier(run.time_unit));
                }
            }
            ConsoleReporter::ReportRuns(runs);
        }
    };

    // "12.3 ms": the time in the unit that keeps it between 1 and 1000.
    static std::string Format(double seconds) {
        static const std::pair<double, const char*> kUnits[] = {
            {1, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}};
        for (const auto& [scale, unit] : kUnits) {
            if (seconds >= scale || scale == 1e-9) {
                char text[32];
                std::snprintf(text, sizeof text, "%.4g %s", seconds / scale, unit);
                return text;
            }
        }
        return {};
    }

    static std::string Describe(const Samples& side) {
        return Format(side.Median()) + " [" + Format(side.Min()) + " - " + Format(side.Max()) + "]";
    }

    // Why a side has no samples, or null when it has them.
    static const char* Missing(const std::map<std::string, Samples>& samples,
                               const std::string& name) {
        auto found = samples.find(name);
        if (found == samples.end())
            return "filtered out";
        if (!found->second.error.empty())
            return found->second.error.c_str();
        return found->second.seconds.empty() ? "no iterations" : nullptr;
    }

    static void Print(const Pair& pair, const Collector& collector) {
        const char* missing = Missing(collector.samples, pair.project);
        if (missing == nullptr)
            missing = Missing(collector.samples, pair.baseline);
        if (missing != nullptr) {
            std::printf("RATIO %s = n/a (%s)\n", pair.name.c_str(), missing);
            return;
        }
        const Samples& project = collector.samples.at(pair.project);
        const Samples& baseline = collector.samples.at(pair.baseline);
        std::printf("SPREAD %s (min-max of %zu/%zu repetitions): project %s, baseline %s\n",
                    pair.name.c_str(), project.seconds.size(), baseline.seconds.size(),
                    Describe(project).c_str(), Describe(baseline).c_str());
        double ratio = pair.throughput ? baseline.Median() / project.Median()
                                       : project.Median() / baseline.Median();
        std::printf("RATIO %s = %.3f\n", pair.name.c_str(), ratio);
    }
};

}  // namespace bench
