#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/lua/Ref.h"

#include <optional>
#include <string>
#include <vector>

// What the Lua-bound components ask of the component that runs the scripts. LuaManager lies
// above this folder and derives from it, so the components reach the host without including
// it, and the host's teardown reaches the components without a cycle.
class LuaHost : public engine::Behaviour {
public:
    // The host of the active scene object "LuaManager" that is not being destroyed; null when
    // there is none. Reading it
    // never starts the scripts: components on the start-up screen read it before the version
    // check and the content update are through, and only the start-up sequence may start them.
    static LuaHost* Instance();

    virtual bool isInitialized() const = 0;
    // The scripts' new instance of the Lua class `typeName` for `go`; empty before they started.
    virtual lua::Ref CreateLuaComponentByName(engine::GameObject* go,
                                              const std::string& typeName) = 0;

    // A list of texts the scripts receive as a sequence; an absent list reaches them as nil. A
    // list written in place (`{"click"}`, `{}`) is a list, never the absent one.
    using TextList = std::optional<std::vector<std::string>>;
    // The scripts' global "CSharpCallLuaMethod"(scriptName, funcName, argv).
    virtual void CSharpCallLuaMethod(const std::string& scriptName, const std::string& funcName,
                                     const TextList& argv) = 0;

    // The scripts' "GetLocalizedText"(key, parameters); the key itself before they started or
    // when they define no such function.
    virtual std::string GetLocalizedText(const std::string& key, const TextList& parameters) = 0;

    // Plays `sound` through the scripts' audio module, as buttons and tab bars do; nothing
    // when there is no host.
    static void PlayEffect(const std::string& sound);

protected:
    LuaHost() = default;
    LuaHost(const LuaHost&) = default;

    // Instance looks for the host again at its next read (the restart ends this one).
    static void ForgetInstance() { _instance = nullptr; }

private:
    inline static engine::Ref<LuaHost> _instance;
};
