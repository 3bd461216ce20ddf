#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "player/HeadlessPlayer.h"
#include "player/RunOptions.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: veskhost <command> [options]\n"
    "\n"
    "commands:\n"
    "  run [--frames N | --seconds S] [--fast] [--data DIR]\n"
    "      run the game headless; --fast steps frames without waiting for real time,\n"
    "      --data sets the writable directory (default: the per-user data directory)\n"
    "  --help\n"
    "      show this text\n";

int Run(const std::vector<std::string>& arguments) {
    auto parsed = player::ParseRunOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "veskhost run: %s\n\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    const auto& options = parsed.options;
    engine::World::Config config;
    config.persistentDataPath = options.dataDirectory.empty()
                                    ? engine::platform::UserDataDirectory("vesk-host")
                                    : options.dataDirectory;
    engine::World world(config);
    int frames = player::RunFrames(options);
    world.Shutdown();
    engine::Log::Info("stopped after {} frames", frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" ||
        arguments[0] == "help") {
        std::fputs(kUsage, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? 2 : 0;
    }
    std::string command = arguments[0];
    arguments.erase(arguments.begin());
    try {
        if (command == "run")
            return Run(arguments);
    } catch (const engine::SettingsError& e) {
        std::fprintf(stderr, "veskhost: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "veskhost: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return 2;
}
