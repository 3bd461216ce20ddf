// Download throughput of the engine's HTTP client: a 64 MB file from the local backend (nginx
// on loopback) written to /dev/null, so the ratios are about moving bytes, not about the disk.
//
// http_download_64mb: the client with the world stepped as fast as it turns, timed until the
// main thread has the answer, against libcurl's easy API in this same process with the same
// receive buffer: the least a download can cost through libcurl.
//
// http_download_paced: the same download with the world stepped as a game steps it, 60 frames
// a second with the main thread idle for the rest of each frame, against the unpaced run. It
// counts the answer's own time (HttpResponse::elapsedSeconds, from Send to the last byte):
// the main thread hears of it at the next frame's start, and that rounding up to a frame is
// the frame rate's, not the transfer's. (The unpaced run hears of it within microseconds,
// which its time keeps.)
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "support/LocalBackend.h"
#include "support/Ratio.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFileSize = 64LL * 1024 * 1024;
constexpr double kFrameSeconds = 1.0 / 60;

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

enum class Pace { Unpaced, SixtyFps };

// Steps frames until the request is answered, and says how many it took. At 60 frames a
// second the main thread waits out each frame's rest, as a game's does for the display.
int StepUntilDone(const engine::HttpRequestHandle& handle, Pace pace) {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    auto nextFrame = Clock::now();
    int frames = 0;
    while (!handle.done()) {
        engine::PlayerLoop::Step(kFrameSeconds);
        ++frames;
        if (pace == Pace::SixtyFps) {
            nextFrame += frame;
            std::this_thread::sleep_until(nextFrame);
        }
    }
    return frames;
}

void Download(benchmark::State& state, Pace pace, bool toMemory) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    int64_t frames = 0;
    for (auto _ : state) {
        auto request = engine::HttpRequest::Get(g_backend->url);
        if (toMemory)
            request.WithMaxBodyBytes(kFileSize);
        else
            request.WithDownloadFile("/dev/null");
        engine::HttpRequestHandle handle = engine::HttpClient::Send(std::move(request));
        frames += StepUntilDone(handle, pace);
        const engine::HttpResponse& response = handle.response();
        if (!response.ok() || response.bytesReceived != kFileSize) {
            state.SkipWithError(response.error.c_str());
            break;
        }
        if (pace == Pace::SixtyFps)
            state.SetIterationTime(response.elapsedSeconds);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    // Until the owner has the answer: the transfer's own frames, then the one it arrives in.
    if (pace == Pace::SixtyFps)
        state.counters["frames"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    engine::Log::SetConsoleEnabled(true);
}

void BM_HttpClientDownload(benchmark::State& state) {
    Download(state, Pace::Unpaced, false);
}
BENCHMARK(BM_HttpClientDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HttpClientDownloadPaced(benchmark::State& state) {
    Download(state, Pace::SixtyFps, false);
}
BENCHMARK(BM_HttpClientDownloadPaced)->Unit(benchmark::kMillisecond)->UseManualTime();

// For reference only: the same download kept in memory.
void BM_HttpClientDownloadToMemory(benchmark::State& state) {
    Download(state, Pace::Unpaced, true);
}
BENCHMARK(BM_HttpClientDownloadToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

enum class Caller { MainThread, WorkerThread };

// One easy handle for every iteration, so that it keeps its connection as the client's multi
// handle does; a fresh /dev/null each time, as the client opens its download file.
void CurlEasyDownloads(benchmark::State& state, Caller caller) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, g_backend->url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, engine::HttpClient::kReceiveBufferBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    // The sink's buffer as large as a receive, as the client's download file has: each
    // receive is written in one call rather than in block-sized ones.
    std::vector<char> sinkBuffer(engine::HttpClient::kReceiveBufferBytes);
    auto download = [easy, &sinkBuffer] {
        std::FILE* sink = std::fopen("/dev/null", "wb");
        std::setvbuf(sink, sinkBuffer.data(), _IOFBF, sinkBuffer.size());
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink);
        CURLcode code = curl_easy_perform(easy);
        std::fclose(sink);
        return code;
    };
    for (auto _ : state) {
        CURLcode code = CURLE_OK;
        if (caller == Caller::MainThread)
            code = download();
        else
            std::thread([&] { code = download(); }).join();
        curl_off_t received = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        if (code != CURLE_OK || received != kFileSize) {
            state.SkipWithError(curl_easy_strerror(code));
            break;
        }
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_CurlEasy(benchmark::State& state) {
    CurlEasyDownloads(state, Caller::MainThread);
}
BENCHMARK(BM_CurlEasy)->Unit(benchmark::kMillisecond)->UseRealTime();

// For reference only: the same call made on a thread of its own while the main thread waits,
// which is where the client's transfers run; it shows what that costs libcurl itself.
void BM_CurlEasyOnWorkerThread(benchmark::State& state) {
    CurlEasyDownloads(state, Caller::WorkerThread);
}
BENCHMARK(BM_CurlEasyOnWorkerThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    Backend backend;
    g_backend = &backend;
    return bench::RatioRun::Main(
        argc, argv,
        {{"http_download_64mb", "BM_HttpClientDownload/real_time", "BM_CurlEasy/real_time",
          /*throughput=*/true},
         {"http_download_paced", "BM_HttpClientDownloadPaced/manual_time",
          "BM_HttpClientDownload/real_time", /*throughput=*/true}});
}
