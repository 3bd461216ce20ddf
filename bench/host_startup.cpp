// The Lua host's cost over a plain Lua state doing the same work:
//   host_startup_2000  LuaManager::Initialize to "Start" with 2,000 enciphered modules of about
//                      5 KB, all required by the entry script (preloads of the scripts and the
//                      six data tables, deciphering, the bound API), against a plain state
//                      (with the allocator every lua::State has) + luaL_openlibs requiring
//                      the same 2,000 plain files from disk with the standard loader and
//                      calling Awake and Start;
//   host_frame_relay   a frame (PlayerLoop::Step) of a world with the started host relaying to
//                      an empty "LuaUpdate", against a frame of the same world shape whose one
//                      component calls that function through the raw C API (lua_rawgeti +
//                      lua_pcall).
#include "content/DataResource.h"
#include "engine/assets/ContentSystem.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/lua/BlockPool.h"
#include "engine/lua/State.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/lua_host.h"
#include "support/Ratio.h"
#include "support/ScratchDirectory.h"
#include "tools/ContentPacker.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kModules = 2000;
constexpr size_t kModuleSize = 5000;
constexpr int kFrames = 1000;

std::string ModuleName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%04d", i);
    return name;
}

// A module of about kModuleSize bytes: a table of small functions and constants.
std::string ModuleText(int i) {
    std::string name = ModuleName(i);
    std::string text = "-- module " + name + "\nlocal M = { id = " + std::to_string(i) +
                       ", name = \"" + name + "\" }\nlocal base = " + std::to_string(i * 3) + "\n";
    for (int f = 1; text.size() < kModuleSize; ++f) {
        std::string n = std::to_string(f);
        text += "function M.f" + n +
                "(a, b)\n  local t = {}\n  for i = 1, a do t[i] = i * b + base + " + n +
                " end\n  return t, \"" + name + "." + n + "\"\nend\nM.k" + n + " = { " + n + ", " +
                n + " * 2, label = \"value " + n + "\" }\n";
    }
    return text + "return M\n";
}

const char* const kGlobals = R"(
function Awake() end
function Start() started = true end
function LuaUpdate(dt) end
function LuaFixedUpdate() end
function LuaDestroy() end
function LuaOnApplicationFocus(f) end
function LuaOnApplicationPause(p) end
function CreateLuaComponentByName(go, name) return {} end
)";

std::string EntryText(int modules) {
    std::string text = "local loaded = {}\n";
    for (int i = 1; i <= modules; ++i)
        text += "loaded[" + std::to_string(i) + "] = require \"mod." + ModuleName(i) + "\"\n";
    return text + kGlobals;
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The source tree (the modules and the fixture's assets, its data tables among them), the
// packed content and the same modules as plain files, made once.
struct Fixture {
    bench::ScratchDirectory scratch{"vesk-bench-host"};
    const fs::path& root = scratch.path();
    fs::path content = root / "content";
    fs::path plain = root / "plain";
    std::string entry = EntryText(kModules);
    std::string error;

    Fixture() {
        fs::path fixtureSource =
            fs::path(__FILE__).parent_path().parent_path() / "tests/fixtures/content/src";
        fs::path source = root / "src";
        fs::create_directories(source);
        fs::copy(fixtureSource / "Assets", source / "Assets", fs::copy_options::recursive);
        fs::copy(fixtureSource / "labels.json", source / "labels.json");
        for (int i = 1; i <= kModules; ++i) {
            std::string text = ModuleText(i);
            Write(source / "Lua/mod" / (ModuleName(i) + ".lua"), text);
            Write(plain / "mod" / (ModuleName(i) + ".lua"), text);
        }
        RegisterGameContentTypes();
        auto packed = tools::PackContent(source.string(), content.string());
        if (!packed.ok)
            error = "content build failed: " + packed.error;
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// One run of the host: a world, a content system over the fixture, and a LuaManager.
struct HostRun {
    engine::World world;
    std::unique_ptr<engine::ContentSystem> content;
    std::unique_ptr<engine::TextAsset> entry;
    LuaManager* host = nullptr;

    explicit HostRun(const std::string& entryText) {
        engine::ContentOptions options;
        options.builtinDirectory = TheFixture().content.string();
        content = std::make_unique<engine::ContentSystem>(options);
        auto init = content->Initialize();
        while (!init.done())
            engine::PlayerLoop::Step(0);
        LuaManager::SetApiRegistration(&RegisterScriptApi);
        LuaManager::s_bGameStarted = false;
        entry = std::make_unique<engine::TextAsset>("Entry", entryText);
        host = engine::GameObject::Create("LuaManager")->AddComponent<LuaManager>();
        // Only the Lua host is wanted here: its start-up sequence (the version check) stops at
        // once, and the scripts are started directly.
        host->StopAllCoroutines();
        host->LuaEntry = entry.get();
    }
    // False when the host gave up (an error was logged) or took far too long.
    bool Start() {
        host->Initialize();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!host->isInitialized()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            engine::PlayerLoop::Step(0.02);
        }
        return host->luaState()->GetGlobal<bool>("started");
    }
    ~HostRun() {
        // The host's state goes before the entry it ran, and the tables before the content.
        engine::Object::DestroyImmediate(host->gameObject());
        entry.reset();
        DataResource::ConfigMap.clear();
        content.reset();
    }
};

void BM_HostStartup(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    if (!fixture.error.empty()) {
        state.SkipWithError(fixture.error.c_str());
        return;
    }
    engine::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        HostRun run(fixture.entry);
        auto start = std::chrono::steady_clock::now();
        bool started = run.Start();
        auto elapsed = std::chrono::steady_clock::now() - start;
        if (!started) {
            state.SkipWithError("the host did not start");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
BENCHMARK(BM_HostStartup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

bool CallGlobal(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    return lua_pcall(L, 0, 0, 0) == LUA_OK;
}

void BM_PlainStartup(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The allocator every lua::State has, so that the ratio shows the loader alone.
        lua::detail::BlockPool pool;
        lua_State* L = lua_newstate(lua::detail::BlockPool::LuaAlloc, &pool);
        luaL_openlibs(L);
        lua_getglobal(L, "package");
        std::string path = (fixture.plain / "?.lua").string();
        lua_pushlstring(L, path.data(), path.size());
        lua_setfield(L, -2, "path");
        lua_pop(L, 1);
        bool ok =
            luaL_loadbuffer(L, fixture.entry.data(), fixture.entry.size(), "entry") == LUA_OK &&
            lua_pcall(L, 0, 0, 0) == LUA_OK && CallGlobal(L, "Awake") && CallGlobal(L, "Start");
        auto elapsed = std::chrono::steady_clock::now() - start;
        if (!ok) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_close(L);
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        lua_close(L);
    }
}
BENCHMARK(BM_PlainStartup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_HostFrame(benchmark::State& state) {
    if (!TheFixture().error.empty()) {
        state.SkipWithError(TheFixture().error.c_str());
        return;
    }
    engine::Log::SetConsoleEnabled(false);
    HostRun run(kGlobals);
    if (!run.Start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i)
            engine::PlayerLoop::Step(0.02);
    }
}
BENCHMARK(BM_HostFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(15);

// The baseline's one component: the frame's calls into Lua (the fixed step's and the frame's,
// as the host relays them) through the raw C API.
class RawRelay : public engine::Cloneable<RawRelay, engine::Behaviour> {
public:
    lua_State* L = nullptr;
    int update = LUA_NOREF;
    int fixedUpdate = LUA_NOREF;

protected:
    void FixedUpdate() override {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fixedUpdate);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    }
    void Update() override {
        lua_rawgeti(L, LUA_REGISTRYINDEX, update);
        lua_pushnumber(L, engine::Time::deltaTime());
        if (lua_pcall(L, 1, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    }
};

void BM_RawFrame(benchmark::State& state) {
    if (!TheFixture().error.empty()) {
        state.SkipWithError(TheFixture().error.c_str());
        return;
    }
    engine::World world;
    engine::ContentOptions options;
    options.builtinDirectory = TheFixture().content.string();
    engine::ContentSystem content(options);
    auto init = content.Initialize();
    while (!init.done())
        engine::PlayerLoop::Step(0);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kGlobals);
    auto* relay = engine::GameObject::Create("LuaManager")->AddComponent<RawRelay>();
    relay->L = L;
    lua_getglobal(L, "LuaUpdate");
    relay->update = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "LuaFixedUpdate");
    relay->fixedUpdate = luaL_ref(L, LUA_REGISTRYINDEX);
    engine::PlayerLoop::Step(0.02);  // past the component's start
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i)
            engine::PlayerLoop::Step(0.02);
    }
    engine::Object::DestroyImmediate(relay->gameObject());
    lua_close(L);
}
BENCHMARK(BM_RawFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(15);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(argc, argv,
                                 {{"host_startup_2000", "BM_HostStartup/iterations:3/manual_time",
                                   "BM_PlainStartup/iterations:3/manual_time"},
                                  {"host_frame_relay", "BM_HostFrame/min_time:0.100/repeats:15",
                                   "BM_RawFrame/min_time:0.100/repeats:15"}});
}
