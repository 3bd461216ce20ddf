// Download throughput of the engine's HTTP client: a 64 MB file from the local backend (nginx
// on loopback), the client stepped by the frame loop as fast as it turns, against the curl
// command line fetching the same file in the same run. Both write to /dev/null, so the ratio
// is about moving bytes, not about the disk.
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "support/Ratio.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFileSize = 64LL * 1024 * 1024;

fs::path SourceDir() {
    if (const char* dir = std::getenv("VESK_SOURCE_DIR"))
        return dir;
    return fs::path(__FILE__).parent_path().parent_path();  // bench/ of the repository
}

// Runs a program to its end; its exit status, or -1.
int Run(const std::vector<std::string>& arguments, bool quiet) {
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The local backend for this run, with the file to fetch.
class Backend {
public:
    Backend() {
        std::random_device random;
        m_dir = fs::temp_directory_path() / ("vesk-bench-backend-" + std::to_string(random()));
        fs::create_directories(m_dir / "www" / "content");
        std::vector<char> block(1 << 20);
        std::mt19937 bytes(42);
        for (auto& b : block)
            b = static_cast<char>(bytes());
        std::ofstream out(m_dir / "www" / "content" / "64mb.bin", std::ios::binary);
        for (int64_t written = 0; written < kFileSize; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out.close();
        if (Run({Script(), "start", m_dir.string()}, true) != 0)
            throw std::runtime_error("dev/backend start failed");
        std::ifstream port(m_dir / "port");
        int number = 0;
        port >> number;
        url = "http://127.0.0.1:" + std::to_string(number) + "/content/64mb.bin";
    }
    ~Backend() {
        Run({Script(), "stop", m_dir.string()}, true);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::string url;

private:
    static std::string Script() { return (SourceDir() / "dev" / "backend").string(); }
    fs::path m_dir;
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
        if (Run({"curl", "-s", "-f", "-o", "/dev/null", g_backend->url}, false) != 0) {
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
