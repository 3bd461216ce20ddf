#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaTest.h"
#include "host/lua_host.h"

#include <string>

namespace testing_support {

// A fresh world and a Lua state with everything the host gives the scripts.
class SceneUtilTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        RegisterScriptApi(state());
    }

    // A scene object the scripts reach as the global `name`.
    engine::GameObject* Shared(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        state().SetGlobal(name, object);
        return object;
    }
};

}  // namespace testing_support
