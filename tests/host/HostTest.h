#pragma once

#include "engine/assets/TextAsset.h"
#include "engine/core/Object.h"
#include "fixtures/ContentTest.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/lua_host.h"

#include <memory>

namespace testing_support {

// A world over the fixture content with the host's content types and script API registered,
// and room for a host and the entry chunk it runs; the host goes before that entry.
class HostTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        RegisterGameContentTypes();
        LuaManager::SetApiRegistration(&RegisterScriptApi);
        LuaManager::s_bGameStarted = false;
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
