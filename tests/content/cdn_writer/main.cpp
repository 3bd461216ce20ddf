// The child of the writer's kill test: writes KilledWrites' contents through CDNWriter in an
// endless loop, stepping frames until each write is called back, until it is killed. It
// reports every step of a write on its standard output: "w" once the write has started, "b"
// as its bytes go to the temporary file, "c" as the file is about to take the target's place,
// and "+" once it is done. Given "stop", it stops itself (SIGSTOP) after each report, so the
// test can kill it exactly there.
//
//   cdn_writer DIR FIRST_WRITE [stop]
#include "content/CDNWriter.h"
#include "content/KilledWrites.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

bool g_stop = false;

bool Report(char step) {
    if (::write(STDOUT_FILENO, &step, 1) != 1)
        return false;
    if (g_stop)
        ::raise(SIGSTOP);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    g_stop = argc > 3 && std::string(argv[3]) == "stop";
    // Asked with nothing written before the bytes go out, and with all of them before the
    // commit.
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(
        [](const std::filesystem::path&, size_t written) {
            return Report(written == 0 ? 'b' : 'c');
        });
    using testing_support::KilledWrites;
    engine::Log::SetConsoleEnabled(false);
    const std::string directory = argv[1];
    // Its own data directory, so a killed child leaves no directory of a world behind.
    engine::World::Config config;
    config.persistentDataPath = directory;
    engine::World world(config);
    // Bounded, so a child whose parent is gone does not write for ever.
    const long first = std::atol(argv[2]);
    for (long write = first; write < first + 10000; ++write) {
        std::optional<bool> done;
        CDNWriter::WriteFileBytesAsync(KilledWrites::TargetOf(directory, write),
                                       KilledWrites::Content(write), [&](bool ok) { done = ok; });
        if (!Report('w'))
            return 1;
        while (!done)
            engine::PlayerLoop::Step(0.02);
        if (!*done || !Report('+'))
            return 1;
    }
    return 0;
}
