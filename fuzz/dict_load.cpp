// Dictionary files of all three formats from outside bytes: loading never crashes, and what
// a load kept survives a save and a second load unchanged. Every save is flushed to the disk,
// so a run with its temporary directory on a tmpfs (TMPDIR=/dev/shm) goes several times faster.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "storage/EncryptedDict.h"
#include "storage/EncryptedStringDict.h"
#include "storage/SimpleFileStringDict.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        engine::Log::SetConsoleEnabled(false);
        static engine::World world;  // lives for the whole run; its directory is a fresh temp dir
        return engine::Application::persistentDataPath() + "/fuzz.dat";
    }();
    return path;
}

void WriteFile(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

std::string ReadFile() {
    std::string bytes;
    if (FILE* file = std::fopen(FilePath().c_str(), "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Save what was loaded, load it again and save again: both saves must give the same bytes.
template <typename Load>
void SavesAreStable(const uint8_t* data, size_t size, Load load) {
    WriteFile(data, size);
    auto first = load();
    first->Serialize();
    std::string saved = ReadFile();
    auto second = load();
    second->Serialize();
    Check(ReadFile() == saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = "fuzz.dat";
    FilePath();

    SavesAreStable(data, size, [&] { return SimpleFileStringDict::Create(name); });
    SavesAreStable(data, size, [&] { return EncryptedDict::Create(name); });
    for (bool encrypt : {false, true}) {
        WriteFile(data, size);
        auto dict = EncryptedStringDict::Create(name, encrypt);
        for (const auto& key : dict->GetKeys())
            (void)dict->Get(key);
        SavesAreStable(data, size, [&] { return EncryptedStringDict::Create(name, encrypt); });
    }
    return 0;
}
