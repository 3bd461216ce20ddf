// The content system's cost over the plain work it wraps:
// - content_load_text: 2,000 small text assets loaded by key (catalog look-up, read and check on
//   a reader thread, completion on the main thread, frames stepped until all are in) against
//   as many threads as the content system has reading the same files with fread and checking
//   the same SHA-256;
// - catalog_open_50k: reading and opening a catalog of 50,000 entries (parse, check, index)
//   against reading the same file and running RapidJSON's streaming reader over it into a
//   handler that keeps nothing.
#include "engine/assets/ContentCatalog.h"
#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentSystem.h"
#include "engine/assets/FileReaderPool.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "support/Ratio.h"
#include "support/ScratchDirectory.h"

#include <openssl/evp.h>
#include <rapidjson/reader.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTexts = 2000;
constexpr int kCatalogEntries = 50000;

using Digest = std::array<unsigned char, 32>;

Digest Sha256(const void* bytes, size_t size) {
    Digest digest{};
    EVP_Digest(bytes, size, digest.data(), nullptr, EVP_sha256(), nullptr);
    return digest;
}

// The whole file through stdio, as a plain program reads it.
std::string ReadPlain(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

std::string KeyOf(int i) {
    return "Assets/Texts/" + std::to_string(i / 100) + "/text" + std::to_string(i) + ".txt";
}

// A content directory of kTexts small texts and a separate 50,000-entry catalog, made once.
struct Fixture {
    bench::ScratchDirectory scratch{"vesk-bench-content"};
    const fs::path& root = scratch.path();
    std::vector<std::string> keys;
    std::vector<std::string> paths;
    std::vector<Digest> digests;  // each file's SHA-256
    std::string bigCatalog;

    Fixture() {
        std::vector<engine::CatalogRecord> records;
        for (int i = 0; i < kTexts; ++i) {
            std::string key = KeyOf(i);
            std::string text = "-- text asset " + std::to_string(i) + "\n" + std::string(64, 'x');
            fs::path file = root / "content" / key;
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
            records.push_back({key,
                               engine::Sha256Hex(key).substr(0, 32),
                               engine::AssetType::TextAsset,
                               key,
                               text.size(),
                               engine::Sha256Hex(text),
                               {"Texts"},
                               {}});
            keys.push_back(key);
            paths.push_back(file.string());
            digests.push_back(Sha256(text.data(), text.size()));
        }
        std::ofstream(root / "content" / "catalog.json", std::ios::binary)
            << engine::WriteCatalogJson(records);

        std::vector<engine::CatalogRecord> many;
        for (int i = 0; i < kCatalogEntries; ++i) {
            std::string key =
                "Assets/Bundle" + std::to_string(i % 50) + "/asset" + std::to_string(i) + ".prefab";
            engine::CatalogRecord record{key,
                                         engine::Sha256Hex(key).substr(0, 32),
                                         engine::AssetType::Prefab,
                                         key,
                                         1000u + i,
                                         engine::Sha256Hex(std::to_string(i)),
                                         {},
                                         {}};
            if (i % 10 == 0)
                record.labels = {"Window"};
            many.push_back(std::move(record));
        }
        bigCatalog = (root / "big-catalog.json").string();
        std::ofstream(bigCatalog, std::ios::binary) << engine::WriteCatalogJson(many);
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_ContentLoadText(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    engine::ContentOptions options;
    options.builtinDirectory = (fixture.root / "content").string();
    engine::ContentSystem content(options);
    auto init = content.Initialize();
    while (!init.done())
        engine::PlayerLoop::Step(0);

    std::vector<engine::ContentHandle<engine::Ref<engine::TextAsset>>> loads;
    loads.reserve(kTexts);
    size_t bytes = 0;
    for (auto _ : state) {
        loads.clear();
        for (const auto& key : fixture.keys)
            loads.push_back(content.LoadAsset<engine::TextAsset>(key));
        for (const auto& load : loads) {
            while (!load.done())
                engine::PlayerLoop::Step(0);
            bytes += load.result()->size();
        }
        state.PauseTiming();
        content.ReleaseAllAssets();  // so every iteration reads every file again
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ContentLoadText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The strongest plain version of the same work: as many threads as the content system reads
// on, each taking the next file, reading it with fread and checking its SHA-256 against the one
// it was made with, then the texts in hand on the main thread.
void BM_ThreadedFreadSha256(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    const int threads = engine::ContentOptions{}.readerThreads;
    std::vector<std::string> texts(kTexts);
    size_t bytes = 0;
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        std::atomic<int> damaged{0};
        auto read = [&] {
            for (size_t i = next++; i < fixture.paths.size(); i = next++) {
                std::FILE* file = std::fopen(fixture.paths[i].c_str(), "rb");
                char buffer[4096];
                size_t got = file ? std::fread(buffer, 1, sizeof buffer, file) : 0;
                if (file)
                    std::fclose(file);
                if (Sha256(buffer, got) != fixture.digests[i])
                    ++damaged;
                texts[i].assign(buffer, got);
            }
        };
        std::vector<std::thread> readers;
        for (int t = 0; t < threads; ++t)
            readers.emplace_back(read);
        for (auto& reader : readers)
            reader.join();
        if (damaged > 0)
            state.SkipWithError("a file does not match its SHA-256");
        for (const auto& text : texts)
            bytes += text.size();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ThreadedFreadSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogOpen50k(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        std::string text, error;
        engine::FileReaderPool::ReadWhole(fixture.bigCatalog, text, error);
        auto catalog = engine::ContentCatalog::Parse(std::move(text), &error);
        if (!catalog || catalog->size() != kCatalogEntries)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(BM_CatalogOpen50k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the same file and running RapidJSON's streaming reader over it, parsing in place
// as the catalog does, into a handler that keeps nothing: the parse itself, with no document
// built, is all a catalog cannot do without.
void BM_RapidJsonReader50k(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        std::string text = ReadPlain(fixture.bigCatalog);
        rapidjson::BaseReaderHandler<> nothing;
        rapidjson::Reader reader;
        rapidjson::InsituStringStream stream(text.data());
        if (reader.Parse<rapidjson::kParseInsituFlag>(stream, nothing).IsError())
            state.SkipWithError("parse error");
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_RapidJsonReader50k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv,
        {{"content_load_text", "BM_ContentLoadText/real_time", "BM_ThreadedFreadSha256/real_time"},
         {"catalog_open_50k", "BM_CatalogOpen50k/real_time", "BM_RapidJsonReader50k/real_time"}});
}
