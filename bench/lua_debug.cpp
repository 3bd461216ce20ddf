// One frame of the host relay ("LuaUpdate") and 5,000 LuaUpdateComponents with the debug
// adapter attached and no breakpoint set, against the same frame with no debugger at all:
//   debug_idle
// Attached, the adapter serves its socket between frames but sets no hook, so the two should
// be the same frame.
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/debug/DebugServer.h"
#include "support/LoopbackClient.h"
#include "support/Ratio.h"
#include "support/UpdateComponents.h"

#include <memory>
#include <optional>
#include <string>

namespace {

using bench::kDelta;

constexpr const char* kToken = "bench-token";

// A debugger attached the way an editor attaches: initialize, attach with the token, done.
struct AttachedDebugger {
    AttachedDebugger() : server(kToken, 1 << 20) {
        std::string error;
        if (!server.Start(0, error))
            return;
        client.emplace(server.port());
        client->WriteMessage(R"({"seq":1,"type":"request","command":"initialize","arguments":{}})");
        client->WriteMessage(
            R"({"seq":2,"type":"request","command":"attach","arguments":{"token":"bench-token"}})");
        client->WriteMessage(R"({"seq":3,"type":"request","command":"configurationDone"})");
        server.WaitForClient();
    }
    engine::debug::DebugServer server;
    std::optional<testing_support::LoopbackClient> client;
};

void Frames(benchmark::State& state, bool attached) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    // Before the host, so it sees the host's Lua state as it is made.
    std::unique_ptr<AttachedDebugger> debugger;
    if (attached) {
        debugger = std::make_unique<AttachedDebugger>();
        if (!debugger->server.attached()) {
            state.SkipWithError("the debugger did not attach");
            return;
        }
    }
    bench::UpdateComponents fixture;
    fixture.host().RelayFrames(true);
    engine::PlayerLoop::Step(kDelta);  // Start runs once, before measuring
    for (auto _ : state) {
        if (debugger)
            debugger->server.Poll();
        engine::PlayerLoop::Step(kDelta);
    }
    if (!fixture.ran())
        state.SkipWithError("Update never ran");
}

void BM_FrameDebuggerAttached(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_FrameDebuggerAttached);

void BM_FrameNoDebugger(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_FrameNoDebugger);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv, {{"debug_idle", "BM_FrameDebuggerAttached", "BM_FrameNoDebugger"}});
}
