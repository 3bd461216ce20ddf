#pragma once

// The frame fixture of the component benches: a stand-in host whose Lua state makes the
// instances and gets the frame relayed ("LuaUpdate", as the real host relays it), and 5,000
// LuaUpdateComponents whose Lua "Update" adds the frame delta to a field.
#include "components/LuaHost.h"
#include "components/LuaUpdateComponent.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Lua.h"

#include <string>
#include <vector>

namespace bench {

constexpr int kComponents = 5000;
constexpr double kDelta = 1.0 / 60;

inline const char* const kMoverClass = R"(
Mover = {}
Mover.__index = Mover
function Mover:Update(dt) self.elapsed = self.elapsed + dt end
function NewMover() return setmetatable({ elapsed = 0 }, Mover) end
frames = 0
function LuaUpdate(dt) frames = frames + 1 end
)";

// Makes the instances from a state of its own, as the host makes them from the scripts', and
// relays the frame to the scripts' LuaUpdate.
class BenchHost : public engine::Cloneable<BenchHost, LuaHost> {
public:
    BenchHost() {
        m_state.Run(kMoverClass);
        m_newMover = lua::Function<lua::Ref()>(m_state, "NewMover");
        m_luaUpdate = lua::Function<void(double)>(m_state, "LuaUpdate");
    }
    ~BenchHost() override {
        m_newMover.Reset();
        m_luaUpdate.Reset();
    }
    BenchHost(const BenchHost&) : BenchHost() {}

    bool isInitialized() const override { return true; }
    lua::Ref CreateLuaComponentByName(engine::GameObject*, const std::string&) override {
        return m_newMover();
    }
    void CSharpCallLuaMethod(const std::string&, const std::string&, const TextList&) override {}
    std::string GetLocalizedText(const std::string& key, const TextList&) override { return key; }
    void RelayFrames(bool relay) { m_relay = relay; }

protected:
    void Update() override {
        if (m_relay)
            m_luaUpdate(kDelta);
    }

private:
    lua::State m_state;
    lua::Function<lua::Ref()> m_newMover;
    lua::Function<void(double)> m_luaUpdate;
    bool m_relay = false;
};

// The host and its components, made in the current world; the instances go before the state
// that holds them.
class UpdateComponents {
public:
    UpdateComponents() {
        m_host = engine::GameObject::Create("LuaManager")->AddComponent<BenchHost>();
        for (int i = 0; i < kComponents; ++i) {
            auto* object = engine::GameObject::Create("Mover");
            object->SetActive(false);
            auto* component = object->AddComponent<LuaUpdateComponent>();
            component->m_type = "Mover";
            object->SetActive(true);
            m_components.push_back(component);
        }
    }
    ~UpdateComponents() {
        for (auto* component : m_components)
            component->LuaDispose();
        engine::Object::DestroyImmediate(m_host->gameObject());
    }
    UpdateComponents(const UpdateComponents&) = delete;
    UpdateComponents& operator=(const UpdateComponents&) = delete;

    BenchHost& host() { return *m_host; }
    bool ran() const { return m_components.back()->GetLuaTable().Get<double>("elapsed") > 0; }

private:
    BenchHost* m_host;
    std::vector<LuaUpdateComponent*> m_components;
};

}  // namespace bench
