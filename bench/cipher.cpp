// The block string cipher against OpenSSL's DES-ECB over the same bytes, and a save and load of
// an enciphered dictionary against writing and reading its bytes with plain stdio, on the wall
// clock: both wait on the file system, which the CPU time of the thread does not show.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "storage/EncryptedStringDict.h"
#include "storage/EncryptionHandler.h"
#include "support/Ratio.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr size_t kTextSize = 4096;
constexpr int kEntries = 10000;

std::string RandomText(size_t size) {
    std::mt19937 random(1);
    std::string text(size, ' ');
    for (char& c : text)
        c = static_cast<char>('!' + random() % 94);
    return text;
}

void BM_EncryptionHandlerEncrypt4k(benchmark::State& state) {
    std::string text = RandomText(kTextSize);
    for (auto _ : state) {
        std::string cipher = EncryptionHandler::Encrypt(text);
        benchmark::DoNotOptimize(cipher.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_EncryptionHandlerEncrypt4k);

void BM_OpenSslDesEcb4k(benchmark::State& state) {
    // Loading the legacy provider stops the default one from loading by itself.
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    if (cipher == nullptr) {
        state.SkipWithError("DES-ECB is not available (OpenSSL legacy provider)");
        return;
    }
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char key[8] = {'6', '3', '0', '7', '2', '1', '0', '9'};
    EVP_EncryptInit_ex2(context, cipher, key, nullptr, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::string text = RandomText(kTextSize);
    for (auto _ : state) {
        // A fresh output buffer per call, as Encrypt returns a new string.
        std::string out(kTextSize, '\0');
        int length = 0;
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
}
BENCHMARK(BM_OpenSslDesEcb4k);

// A world whose writable directory holds one enciphered dictionary of kEntries entries.
struct DictionaryWorld {
    DictionaryWorld() {
        engine::Log::SetConsoleEnabled(false);
        dict = EncryptedStringDict::Create("bench.dat", true);
        for (int i = 0; i < kEntries; ++i)
            dict->Set("key-" + std::to_string(i), "value-" + std::to_string(i * 7919));
        dict->Serialize();
        path = engine::Application::persistentDataPath() + "/bench.dat";
    }
    engine::World world;
    std::unique_ptr<EncryptedStringDict> dict;
    std::string path;
};

void BM_DictSerializeCreate10k(benchmark::State& state) {
    DictionaryWorld setup;
    // Save the dictionary, load it again and go on with the loaded one, as a game does.
    std::unique_ptr<EncryptedStringDict> dict = std::move(setup.dict);
    for (auto _ : state) {
        dict->Serialize();
        dict = EncryptedStringDict::Create("bench.dat", true);
        benchmark::DoNotOptimize(dict.get());
    }
}
BENCHMARK(BM_DictSerializeCreate10k)->UseRealTime();

// The least a save that survives a crash does with the same bytes: a new file beside the old,
// flushed, renamed over it, the directory flushed; then the bytes read back.
void DurablyReplace(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
    int directory = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY);
    ::fsync(directory);
    ::close(directory);
}

void BM_PlainWriteRead10k(benchmark::State& state) {
    DictionaryWorld setup;
    std::ifstream in(setup.path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    for (auto _ : state) {
        DurablyReplace(setup.path, bytes);
        FILE* back = std::fopen(setup.path.c_str(), "rb");
        std::string read(bytes.size(), '\0');
        size_t got = std::fread(read.data(), 1, read.size(), back);
        std::fclose(back);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(read.data());
    }
}
BENCHMARK(BM_PlainWriteRead10k)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv,
        {{"encrypt_4k_vs_openssl_des", "BM_EncryptionHandlerEncrypt4k", "BM_OpenSslDesEcb4k", true},
         {"dict_roundtrip_10k", "BM_DictSerializeCreate10k/real_time",
          "BM_PlainWriteRead10k/real_time"}});
}
