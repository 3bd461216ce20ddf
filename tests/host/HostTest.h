#pragma once

#include "engine/assets/TextAsset.h"
#include "engine/core/Object.h"
#include "fixtures/ContentTest.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/lua_host.h"

#include <memory>

namespace testing_support {

// What every host of a test needs before it is made: the content types of its scenes, the script
// API it registers, and a run in which the scripts have not started yet.
inline void PrepareHostRun() {
    RegisterGameContentTypes();
    LuaManager::SetApiRegistration(&RegisterScriptApi);
    LuaManager::s_bGameStarted = false;
}

// A world over the fixture content with the host's content types and script API registered,
// and room for a host and the entry chunk it runs; the host goes before that entry.
class HostTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        PrepareHostRun();
        Open(VESK_FIXTURE_CONTENT);
    }
    void TearDown() override {
        if (host)
            engine::Object::DestroyImmediate(host->gameObject());
        entry.reset();
        ContentTest::TearDown();
    }

    std::unique_ptr<engine::TextAsset> entry;
    LuaManager* host = nullptr;
};

}  // namespace testing_support
