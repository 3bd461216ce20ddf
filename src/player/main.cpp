/*
 * Picks the command named on the command line and turns its outcome into an exit code. Run sets up
 * its parts in order: options, input, data directory, Java VM, world, content, debug server, view
 * and session; a step that reports failure ends the run early. The frames then go through
 * RunFrames, with a callback that serves the debugger and the window. The parts are locals and are
 * destroyed in reverse order, so moving a declaration changes what outlives what.
 */
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/java/Vm.h"
#ifdef VESK_DEBUG_ADAPTER
#include "engine/debug/DebugServer.h"
#endif
#include "engine/lua/ApiStubs.h"
#include "engine/lua/State.h"
#include "engine/platform/Paths.h"
#include "host/GameContentTypes.h"
#include "host/lua_host.h"
#include "player/DataDirectory.h"
#include "player/GameSession.h"
#include "player/GameView.h"
#include "player/HeadlessPlayer.h"
#include "player/LiveReload.h"
#include "player/QuitWait.h"
#include "player/RunOptions.h"
#include "tools/ContentPacker.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: veskhost <command> [options]\n"
    "\n"
    "commands:\n"
    "  run [--content DIR] [--data DIR] [--frames N | --seconds S] [--fast] [--input FILE]\n"
    "      [--android] [--debug PORT] [--window] [--screenshot FILE]\n"
    "      [--screenshot-every K DIR]\n"
    "      run the game headless; --content names the built-in content (default: the\n"
    "      demo game's), --data the writable directory (default: the per-user data\n"
    "      directory; made when missing, and used by one player at a time); --fast steps\n"
    "      frames without waiting for real time, each 1/targetFrameRate long, with the\n"
    "      content read between frames, so frame N is the same on every run; --input\n"
    "      replays the pointer input of FILE (lines '<seconds> press|move|release X Y\n"
    "      [POINTER]', '<seconds> scroll X Y DX DY', '<seconds> touches N'); --android\n"
    "      starts a Java VM with the stand-in Android side, whose activity's files\n"
    "      directory is the data directory; --debug PORT serves the scripts' debug\n"
    "      adapter on 127.0.0.1:PORT (0: any free port) and waits for an editor to attach\n"
    "      with the token it prints; --window draws the game in a window of the\n"
    "      settings' screen size, whose mouse and wheel are the pointer input, and closing\n"
    "      it quits; --screenshot writes the last frame as a PNG (drawn headless unless\n"
    "      --window), --screenshot-every writes every K-th frame into DIR\n"
    "  run --source SRC [--watch] [--data DIR] [--frames N | --seconds S] [--fast] ...\n"
    "      run the game straight from its source tree SRC, built into a directory below\n"
    "      the user's cache (only what changed), with no content server asked; --watch\n"
    "      rebuilds it whenever a file below SRC changes and restarts the game on it,\n"
    "      naming the files that changed; a change that does not build is shown with its\n"
    "      file and place, and the game goes on as it was\n"
    "  pack SRC OUT\n"
    "      build the content directory OUT from the source tree SRC\n"
    "  api-stubs DIR\n"
    "      write Lua language-server annotations of the script API into DIR\n"
    "  --help\n"
    "      show this text\n";

// The embedded VM with the stand-in Android side on its class path; its activity's files
// directory is the player's data directory, as an app's is on a device.
bool StartAndroidSide(const std::string& dataDirectory) {
    engine::java::VmOptions vm;
    vm.classPath = {VESK_JAVA_JAR};
    vm.properties = {{"vesk.filesDir", dataDirectory}};
    std::string error;
    if (!engine::java::Vm::Start(vm, error)) {
        std::fprintf(stderr, "veskhost run: --android: %s\n", error.c_str());
        return false;
    }
    return true;
}

#ifdef VESK_DEBUG_ADAPTER
// A fresh secret per run: whoever attaches can run any Lua, so only the one who can read this
// terminal may.
std::string NewDebugToken() {
    std::random_device random;
    std::string token;
    // Four draws of eight hex digits give 32 characters; the zero padding keeps the length fixed,
    // 0x1f becoming 0000001f.
    for (int i = 0; i < 4; ++i)
        token += fmt::format("{:08x}", random());
    return token;
}

// Listens, prints where and with what token to attach (on the terminal only: never into the
// log, which is uploaded), and waits for the editor.
std::unique_ptr<engine::debug::DebugServer> StartDebugServer(int port) {
    auto limit = engine::Settings::Instance().GetInt("debug.maxMessageBytes");
    auto server =
        std::make_unique<engine::debug::DebugServer>(NewDebugToken(), static_cast<size_t>(limit));
    std::string error;
    if (!server->Start(port, error)) {
        std::fprintf(stderr, "veskhost run: --debug: cannot listen on port %d: %s\n", port,
                     error.c_str());
        return nullptr;
    }
    // The port is asked of the server, because with --debug 0 the argument does not say which port
    // was chosen.
    std::printf("debug adapter listening on 127.0.0.1:%d token %s\n", server->port(),
                server->token().c_str());
    // Flushed before the wait: with stdout going into a pipe, the line could otherwise sit in the
    // buffer while somebody needs the token to attach.
    std::fflush(stdout);
    server->WaitForClient();
    return server;
}
#endif

// Returns 2 when the options are wrong or not supported by this build, 1 when a part could not be
// set up or the screenshot could not be written, and 0 otherwise.
int Run(const std::vector<std::string>& arguments) {
    auto parsed = player::ParseRunOptions(arguments, VESK_DEMO_CONTENT);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "veskhost run: %s\n\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    const auto& options = parsed.options;
#ifndef VESK_DEBUG_ADAPTER
    // The parser accepts --debug in every build, so one without the adapter has to refuse it here
    // instead of running on without it.
    if (options.debugPort) {
        std::fprintf(stderr, "veskhost run: --debug: this build has no debug adapter\n");
        return 2;
    }
#endif
    std::optional<player::InputReplay> replay;
    // An input file that cannot be loaded ends the run before the data directory is claimed.
    // Without --input `replay` stays empty, and RunFrames gets a null pointer.
    if (!options.inputFile.empty()) {
        std::string error;
        replay = player::InputReplay::Load(options.inputFile, error);
        if (!replay) {
            std::fprintf(stderr, "veskhost run: --input: %s\n", error.c_str());
            return 1;
        }
    }
    engine::World::Config config;
    // Absolute, so the writable path the scripts see does not depend on where the player started.
    config.persistentDataPath = options.dataDirectory.empty()
                                    ? engine::platform::UserDataDirectory("vesk-host")
                                    : std::filesystem::absolute(options.dataDirectory).string();
    std::string error;
    // Kept in a local until Run returns: the world is declared later and so destroyed earlier,
    // which keeps the directory claimed for as long as the world exists.
    auto dataLock = player::ClaimDataDirectory(config.persistentDataPath, error);
    if (!dataLock) {
        std::fprintf(stderr, "veskhost run: cannot use the data directory: %s\n", error.c_str());
        return 1;
    }
    // Comes after the claim, so the VM is not started on a directory this player could not get. It
    // is given the same path as the world.
    if (options.android && !StartAndroidSide(config.persistentDataPath))
        return 1;
    const auto& render = engine::Settings::Instance().GetNode("render");
    config.screenWidth = static_cast<int>(render.GetInt("screenWidth"));
    config.screenHeight = static_cast<int>(render.GetInt("screenHeight"));
    engine::World world(config);
    RegisterGameContentTypes();
    engine::ContentOptions content =
        player::GameSession::OptionsFor(options.contentDirectory, options.fast);
    // Declared after the world, so its destructor takes the hook out of the player loop while the
    // world still exists.
    std::optional<player::LiveReload> reload;
    if (!options.sourceDirectory.empty()) {
        auto packed = player::LiveReload::DefaultPackDirectory(options.sourceDirectory);
        reload.emplace(options.sourceDirectory, packed);
        // Has to come before the session, whose content options point at the packed directory, and
        // before Watch: without the snapshot Pack keeps, the first change would name the whole
        // tree.
        if (!reload->Pack())
            return 1;
        content.builtinDirectory = packed.string();
        // The source is all there is: no server's catalog, and no catalog kept from one by
        // an earlier run, may stand in for what is being edited.
        content.remoteUpdates = false;
        // Beside the packed directory, not inside it: source-12ab gets source-12ab-downloads, so
        // built and downloaded files stay apart.
        content.cacheDirectory = packed.string() + "-downloads";
    }
    std::function<void()> poll;
#ifdef VESK_DEBUG_ADAPTER
    std::unique_ptr<engine::debug::DebugServer> debugServer;
    if (options.debugPort) {
        debugServer = StartDebugServer(*options.debugPort);
        if (!debugServer)
            return 1;
        // Set only with --debug. The frame callback tests `poll` before the call, since calling an
        // empty std::function throws.
        poll = [&debugServer] { debugServer->Poll(); };
    }
#endif
    int frames = 0;
    bool pictures = true;
    {
        // A null view means either that nothing is to be drawn or that drawing could not start,
        // and only the error text tells the two apart. The string was used by an earlier step, so
        // it is cleared first.
        error.clear();
        auto view = player::GameView::Open(options, error);
        if (!view && !error.empty()) {
            std::fprintf(stderr, "veskhost run: cannot draw the game: %s\n", error.c_str());
            return 1;
        }
        // Declared after the view and so destroyed before it. Both are gone at the end of this
        // block, before the wait for requests begins.
        player::GameSession session(content);
        if (reload && options.watch && !reload->Watch())
            return 1;
        frames = player::RunFrames(
            options,
            [&] {
                if (poll)
                    poll();
                if (view)
                    view->PumpEvents();
                return session.ok();
            },
            replay ? &*replay : nullptr);
        // Without a view there is no picture that could fail. A failed one does not stop the
        // shutdown; it only turns the exit code into 1 at the end.
        pictures = !view || view->WriteScreenshot();
        world.Shutdown();
    }
    // What the quit sent (the log upload) gets its moment before the world takes it down.
    player::FinishRequests(player::QuitWaitSeconds());
    engine::Log::Info("stopped after {} frames", frames);
    return pictures ? 0 : 1;
}

int ApiStubs(const std::vector<std::string>& arguments) {
    // Exactly one argument is taken, and a wrong count is answered before any world is made.
    if (arguments.size() != 1) {
        std::fprintf(stderr, "veskhost api-stubs: expected DIR\n\n%s", kUsage);
        return 2;
    }
    // The same registrations the host makes, so the stubs show exactly what scripts reach.
    engine::World world;
    lua::State state;
    RegisterScriptApi(state);
    return lua::WriteApiStubs(state, arguments[0]) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" ||
        arguments[0] == "help") {
        // Asking for help is a success and goes to stdout with 0; giving no command is a usage
        // error, so the same text goes to stderr with 2.
        std::fputs(kUsage, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? 2 : 0;
    }
    std::string command = arguments[0];
    arguments.erase(arguments.begin());
    // A SettingsError raised by a command ends here as one line and exit code 1. The quit wait is
    // the exception: QuitWaitSeconds catches the error itself, so a bad setting there does not
    // fail a finished run.
    try {
        if (command == "run")
            return Run(arguments);
        if (command == "pack")
            return tools::PackCommand(arguments);
        if (command == "api-stubs")
            return ApiStubs(arguments);
    } catch (const engine::SettingsError& e) {
        std::fprintf(stderr, "veskhost: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "veskhost: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return 2;
}
