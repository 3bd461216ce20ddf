// One frame of 5,000 LuaUpdateComponents whose Lua "Update" adds the frame delta to a field
// (PlayerLoop::Step over them), against a raw Lua C API loop calling the same 5,000 functions
// with their tables:
//   lua_update_components_5000
// The host here is a small stand-in that only makes the instances: the frame cost is the
// components' own, whatever the host does at start-up.
#include "components/LuaHost.h"
#include "components/LuaUpdateComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/lua/Lua.h"
#include "support/Ratio.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <string>
#include <vector>

namespace {

constexpr int kComponents = 5000;
constexpr double kDelta = 1.0 / 60;

const char* const kClass = R"(
Mover = {}
Mover.__index = Mover
function Mover:Update(dt) self.elapsed = self.elapsed + dt end
function NewMover() return setmetatable({ elapsed = 0 }, Mover) end
)";

// Makes the instances from a state of its own, as the host makes them from the scripts'.
class BenchHost : public engine::Cloneable<BenchHost, LuaHost> {
public:
    BenchHost() {
        m_state.Run(kClass);
        m_newMover = lua::Function<lua::Ref()>(m_state, "NewMover");
    }
    ~BenchHost() override { m_newMover.Reset(); }
    BenchHost(const BenchHost&) : BenchHost() {}

    bool isInitialized() const override { return true; }
    lua::Ref CreateLuaComponentByName(engine::GameObject*, const std::string&) override {
        return m_newMover();
    }
    void CSharpCallLuaMethod(const std::string&, const std::string&, const TextList&) override {}
    std::string GetLocalizedText(const std::string& key, const TextList&) override { return key; }

private:
    lua::State m_state;
    lua::Function<lua::Ref()> m_newMover;
};

void BM_LuaUpdateComponents(benchmark::State& bench) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    auto* host = engine::GameObject::Create("LuaManager")->AddComponent<BenchHost>();
    std::vector<LuaUpdateComponent*> components;
    for (int i = 0; i < kComponents; ++i) {
        auto* object = engine::GameObject::Create("Mover");
        object->SetActive(false);
        auto* component = object->AddComponent<LuaUpdateComponent>();
        component->m_type = "Mover";
        object->SetActive(true);
        components.push_back(component);
    }
    engine::PlayerLoop::Step(kDelta);  // Start runs once, before measuring
    for (auto _ : bench)
        engine::PlayerLoop::Step(kDelta);
    if (components.back()->GetLuaTable().Get<double>("elapsed") <= 0)
        bench.SkipWithError("Update never ran");
    // The instances go before the state that holds them.
    for (auto* component : components)
        component->LuaDispose();
    engine::Object::DestroyImmediate(host->gameObject());
}
BENCHMARK(BM_LuaUpdateComponents)->Repetitions(10);

void BM_RawUpdateCalls(benchmark::State& bench) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, kClass);
    struct Instance {
        int update;
        int table;
    };
    std::vector<Instance> instances;
    for (int i = 0; i < kComponents; ++i) {
        lua_getglobal(L, "NewMover");
        lua_call(L, 0, 1);
        lua_getfield(L, -1, "Update");
        int update = luaL_ref(L, LUA_REGISTRYINDEX);
        int table = luaL_ref(L, LUA_REGISTRYINDEX);
        instances.push_back({update, table});
    }
    for (auto _ : bench) {
        for (const auto& instance : instances) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, instance.update);
            lua_rawgeti(L, LUA_REGISTRYINDEX, instance.table);
            lua_pushnumber(L, kDelta);
            if (lua_pcall(L, 2, 0, 0) != LUA_OK)
                lua_pop(L, 1);
        }
    }
    lua_close(L);
}
BENCHMARK(BM_RawUpdateCalls)->Repetitions(10);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv,
        {{"lua_update_components_5000", "BM_LuaUpdateComponents/repeats:10",
          "BM_RawUpdateCalls/repeats:10"}});
}
