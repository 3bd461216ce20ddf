// A request's payload made ready for the wire (flipped, then gzipped) against zlib gzipping the
// same text alone: the flip and the copy are all the project adds to the compression. CPU time:
// the work is pure computation on the calling thread.
#include "content/WebRequestHelper.h"
#include "support/Ratio.h"

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextBytes = 1 << 20;

// A request body as the scripts send them: JSON records of names, numbers and flags.
std::string RequestText() {
    static const char* const kWords[] = {"player", "guild", "item", "quest", "reward",
                                         "level",  "score", "shop", "mail",  "battle"};
    std::mt19937 random(7);
    std::string text = "[";
    while (text.size() < kTextBytes) {
        text += "{\"id\":" + std::to_string(random() % 1000000) + ",\"name\":\"" +
                kWords[random() % 10] + "_" + std::to_string(random() % 10000) +
                "\",\"count\":" + std::to_string(random() % 100) +
                ",\"done\":" + (random() % 2 ? "true" : "false") + "},";
    }
    text.resize(kTextBytes);
    return text;
}

void BM_FlipRequestData1mb(benchmark::State& state) {
    const std::string text = RequestText();
    for (auto _ : state) {
        std::vector<uint8_t> wire = WebRequestHelper::FlipRequestData(text);
        benchmark::DoNotOptimize(wire.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_FlipRequestData1mb);

// zlib's gzip of the text at the default level, written in one call into a buffer sized by
// deflateBound, with one stream reset between runs instead of made anew: the fastest way the
// library offers to the same stream.
void BM_ZlibGzip1mb(benchmark::State& state) {
    const std::string text = RequestText();
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    const uLong bound = deflateBound(&stream, text.size());
    for (auto _ : state) {
        // A fresh output buffer per call, as the project returns a new array.
        std::vector<uint8_t> wire(bound);
        deflateReset(&stream);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = wire.data();
        stream.avail_out = static_cast<uInt>(wire.size());
        deflate(&stream, Z_FINISH);
        wire.resize(stream.total_out);
        benchmark::DoNotOptimize(wire.data());
    }
    deflateEnd(&stream);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_ZlibGzip1mb);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(argc, argv,
                                 {{"flip_request_1mb", "BM_FlipRequestData1mb", "BM_ZlibGzip1mb"}});
}
