// Download throughput of the engine's HTTP client: a 64 MB file from the local backend (nginx
// on loopback), the client stepped by the frame loop as fast as it turns, against the curl
// command line fetching the same file in the same run. Both write to /dev/null, so the ratio
// is about moving bytes, not about the disk.
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "support/LocalBackend.h"
#include "support/Ratio.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFileSize = 64LL * 1024 * 1024;

// The local backend for this run, serving the file to fetch.
class Backend {
public:
    Backend() {
        fs::path file = m_backend.www() / "content" / "64mb.bin";
        fs::create_directories(file.parent_path());
        std::vector<char> block(1 << 20);
        std::mt19937 bytes(42);
        for (auto& b : block)
            b = static_cast<char>(bytes());
        std::ofstream out(file, std::ios::binary);
        for (int64_t written = 0; written < kFileSize; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        url = m_backend.Url("/content/64mb.bin");
    }
    std::string url;

private:
    testing_support::LocalBackend m_backend;
};

Backend* g_backend = nullptr;

void Download(benchmark::State& state, bool toMemory) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    for (auto _ : state) {
        auto request = engine::HttpRequest::Get(g_backend->url);
        if (!toMemory)
            request.WithDownloadFile("/dev/null");
        engine::HttpRequestHandle handle = engine::HttpClient::Send(std::move(request));
        while (!handle.done())
            engine::PlayerLoop::Step(1.0 / 60);
        if (!handle.response().ok() || handle.response().bytesReceived != kFileSize) {
            state.SkipWithError(handle.response().error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    engine::Log::SetConsoleEnabled(true);
}

void BM_HttpClientDownload(benchmark::State& state) {
    Download(state, false);
}
BENCHMARK(BM_HttpClientDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// For reference only: the same download kept in memory.
void BM_HttpClientDownloadToMemory(benchmark::State& state) {
    Download(state, true);
}
BENCHMARK(BM_HttpClientDownloadToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlCommandLine(benchmark::State& state) {
    for (auto _ : state) {
        if (testing_support::RunProgram({"curl", "-s", "-f", "-o", "/dev/null", g_backend->url},
                                        "/dev/null") != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    Backend backend;
    g_backend = &backend;
    return bench::RatioRun::Main(argc, argv,
                                 {{"http_download_64mb", "BM_HttpClientDownload/real_time",
                                   "BM_CurlCommandLine/real_time", /*throughput=*/true}});
}
