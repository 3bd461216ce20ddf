#pragma once

#include "components/LuaComponent.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/lua/State.h"
#include "fixtures/ContentTest.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/lua_host.h"
#include "support/QuietGlobals.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The scripts the component tests run: every class records each call it gets into the global
// `journal` as "<label>:<method>", labelled by the component's configured string "label".
// Broken raises in every method it has; Quiet has none; Scripted's Awake hands its instance to
// the global function `scripted`, if there is one; LuaDestroy calls `onLuaDestroy` first. `record`
// adds any entry, and sounds are entered as "AudioManager.PlayEffect:<name>".
inline constexpr const char* kComponentEntry = R"(
journal = {}
local function note(self, method) journal[#journal + 1] = tostring(self.label) .. ":" .. method end

local Recorder = {}
Recorder.__index = Recorder
for _, method in ipairs({ "Awake", "OnEnable", "Start", "OnDisable", "OnDestroy" }) do
    Recorder[method] = function(self) note(self, method) end
end
function Recorder:Update(dt)
    self.elapsed = (self.elapsed or 0) + dt
    note(self, "Update")
end
function Recorder:Click() note(self, "Click") end

local Broken = {}
Broken.__index = Broken
for _, method in ipairs({ "Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy", "Click" }) do
    Broken[method] = function(self) error("broken " .. method) end
end

local Quiet = {}
Quiet.__index = Quiet

local Scripted = {}
Scripted.__index = Scripted
function Scripted:Awake() if scripted then scripted(self) end end

local classes = { Recorder = Recorder, Broken = Broken, Quiet = Quiet, Scripted = Scripted }

function CreateLuaComponentByName(gameObject, className)
    local class = classes[className]
    return class and setmetatable({ gameObject = gameObject }, class)
end

function LuaDestroy()
    if onLuaDestroy then onLuaDestroy() end
    journal[#journal + 1] = "LuaDestroy"
end
function record(entry) journal[#journal + 1] = entry end
-- Sounds as "AudioManager.PlayEffect:<name>".
function CSharpCallLuaMethod(scriptName, funcName, argv)
    record(scriptName .. "." .. funcName .. ":" .. table.concat(argv or {}, ","))
end
)";

// A fresh world with the fixture content and the real host started on kComponentEntry.
class ComponentsTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        RegisterGameContentTypes();
        LuaManager::SetApiRegistration(&RegisterScriptApi);
        Open(VESK_FIXTURE_CONTENT);
        entry = std::make_unique<engine::TextAsset>(
            "Entry", std::string(testing_support::kQuietHostGlobals) + kComponentEntry);
        host = engine::GameObject::Create("LuaManager")->AddComponent<LuaManager>();
        // Only the Lua host is wanted here: its start-up sequence (the version check) stops at
        // once, and the scripts are started directly.
        host->StopAllCoroutines();
        host->LuaEntry = entry.get();
        host->Initialize();
        ASSERT_TRUE(StepUntil([this] { return host->isInitialized(); }));
    }
    void TearDown() override {
        // The host's state must go before the entry it ran.
        if (host)
            engine::Object::DestroyImmediate(host->gameObject());
        entry.reset();
        ContentTest::TearDown();
    }

    // A component configured before it awakes, as a template or scene would have it: its
    // object is made inactive, configured, then activated (unless `active` is false).
    template <typename T = LuaComponent>
    T* Make(const std::string& className, const std::string& label,
            const std::function<void(T&)>& configure = {}, bool active = true) {
        auto* object = engine::GameObject::Create(label);
        object->SetActive(false);
        auto* component = object->AddComponent<T>();
        component->m_type = className;
        component->m_strings.push_back({"label", label});
        if (configure)
            configure(*component);
        object->SetActive(active);
        return component;
    }

    lua::State& lua() { return *host->luaState(); }
    std::vector<std::string> Journal() {
        return lua().GetGlobal<std::vector<std::string>>("journal");
    }
    void ClearJournal() { lua().Run("journal = {}"); }
    // A Lua expression over the instance table of `component`, known to it as `self`.
    template <typename R>
    R Eval(LuaComponent* component, const std::string& expression) {
        lua().SetGlobal("self", component->GetLuaTable());
        return lua().Run<R>("return " + expression).value;
    }

    std::unique_ptr<engine::TextAsset> entry;
    LuaManager* host = nullptr;
};

}  // namespace testing_support
