// JSON text from outside, through the scripts' json module: malformed text is a Lua error and
// never a crash, and whatever decodes encodes to a text that decodes and encodes to itself.
#include "engine/core/Log.h"
#include "engine/lua/JsonModule.h"
#include "engine/lua/Lua.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kRoundTrip = R"lua(
    json = require "rapidjson"
    function RoundTrip(text)
        local ok, value = pcall(json.decode, text)
        if not ok then return type(value) == "string" end
        local once = json.encode(value)
        return json.encode(json.decode(once)) == once
    end
)lua";

// One state for the whole run, as the host keeps one: collected values are released by Tick.
struct Harness {
    Harness() {
        engine::Log::SetConsoleEnabled(false);
        lua::RegisterJsonModule(state);
        if (!state.Run(kRoundTrip, "fuzz"))
            std::abort();
        roundTrip = lua::Function<bool(std::string)>(state, "RoundTrip");
    }
    lua::State state;
    lua::Function<bool(std::string)> roundTrip;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness* harness = new Harness;  // never destroyed: the process ends with the run
    auto result = harness->roundTrip.Call(std::string(reinterpret_cast<const char*>(data), size));
    if (!result.ok || !result.value)
        std::abort();
    harness->state.Tick();
    return 0;
}
