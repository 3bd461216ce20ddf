// The engine log with the log capture subscribed against the same log with no subscriber: one
// million error lines each, the console off on both sides. What the capture adds per line is
// the ignore-list look-up, the clock and the line it keeps in its bounded queue. CPU time: all
// of it runs on the calling thread.
#include "diagnostics/LogHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/Ratio.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

constexpr int kLines = 1'000'000;

// Errors as a game logs them: a few hundred different texts, of the usual length.
const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 256; ++i)
            made.push_back(
                fmt::format("Lua error in 'LuaUpdate': UI/Window/Shop{}.lua:{}: attempt "
                            "to compare number with nil",
                            i % 17, i));
        return made;
    }();
    return lines;
}

void WriteLines(benchmark::State& state) {
    const auto& lines = Lines();
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i)
            engine::Log::Error(lines[static_cast<size_t>(i) & 255]);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_LogWithCapture(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    engine::GameObject::Create("LogHelper")->AddComponent<LogHelper>();
    WriteLines(state);
}
BENCHMARK(BM_LogWithCapture)->Unit(benchmark::kMillisecond);

void BM_LogWithoutSubscriber(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    WriteLines(state);
}
BENCHMARK(BM_LogWithoutSubscriber)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(argc, argv,
                                 {{"log_capture", "BM_LogWithCapture", "BM_LogWithoutSubscriber"}});
}
