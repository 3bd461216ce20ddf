// Feeds arbitrary bytes to ZipHelper::UnZip as an archive file. Besides the sanitizers' checks,
// every run verifies that nothing was written next to the target directory: an archive may
// fail, but it may never place a file outside the directory it is unpacked into.
#include "content/ZipHelper.h"
#include "content/ZipHelperException.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Kept as plain characters so the exit handler can still read it after static destructors ran.
char g_sandbox[4096];

void RemoveSandbox() {
    std::error_code ignored;
    fs::remove_all(g_sandbox, ignored);
}

const fs::path& Sandbox() {
    static const fs::path sandbox = [] {
        fs::path p = fs::temp_directory_path() / ("vesk-fuzz-unzip-" + std::to_string(getpid()));
        fs::remove_all(p);
        fs::create_directories(p / "outer");
        std::snprintf(g_sandbox, sizeof g_sandbox, "%s", p.c_str());
        std::atexit(RemoveSandbox);
        return p;
    }();
    return sandbox;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& sandbox = Sandbox();
    fs::path archive = sandbox / "input.zip";
    fs::path target = sandbox / "outer" / "target";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        ZipHelper::UnZip(archive.string(), target.string());
    } catch (const ZipHelperException&) {
        // A refused or damaged archive is an expected outcome.
    }
    for (const auto& entry : fs::directory_iterator(sandbox / "outer")) {
        if (entry.path() != target) {
            std::fprintf(stderr, "unpacked outside the target: %s\n", entry.path().c_str());
            std::abort();
        }
    }
    for (const auto& entry : fs::directory_iterator(sandbox)) {
        if (entry.path() != archive && entry.path() != sandbox / "outer") {
            std::fprintf(stderr, "unpacked outside the target: %s\n", entry.path().c_str());
            std::abort();
        }
    }
    fs::remove_all(target);
    return 0;
}
