// The game restart: the host and the file-cache loader end, and the start-up scene comes again
// with a fresh host that runs the start-up sequence from the beginning.
#include "content/AddressableLoader.h"
#include "content/CDNLoader.h"
#include "engine/assets/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/lua/State.h"
#include "host/LuaManager.h"

#include <memory>

using engine::Log;

void LuaManager::RestartGame() {
    if (m_restarting)
        return;  // the host already goes at the end of this frame
    m_restarting = true;
    DestroyFileCacheLoader();
    // Destroy, not DestroyImmediate: the scripts call this from inside a call into them, and
    // the host's teardown ends their state. It goes at the end of the frame, when no call is.
    engine::Object::Destroy(gameObject());
    ForgetInstance();
    s_bGameStarted = false;
    engine::AssetReference startup = _init;
    AddressableLoader()
        .LoadScene(&startup, engine::LoadSceneMode::Single, nullptr)
        .Then([](const AddressableLoader::TaskEnd& end) {
            if (end.faulted())
                Log::Error("LuaManager: the start-up scene could not be loaded again: {}",
                           end.failure);
            // The old scenes have been unloaded by now: what only they held goes too.
            if (auto* content = engine::ContentSystem::Current())
                content->UnloadUnusedAssets();
        });
}

void LuaManager::DestroyFileCacheLoader() {
    // Reading Instance makes the loader when there is none: a restart always ends one, and
    // with it every sprite it cached.
    if (CDNLoader* loader = CDNLoader::Instance())
        engine::Object::Destroy(loader->gameObject());
}

void LuaManager::DisposeLuaState() {
    if (!_luaEnvironment)
        return;
    if (!_luaEnvironment->calling()) {
        _luaEnvironment.reset();
        return;
    }
    // Ended from inside a call into the scripts (destroyed at once from a script's call): the
    // state goes at the start of the next frame, when that call has returned.
    std::shared_ptr<lua::State> later(std::move(_luaEnvironment));
    engine::MainThread::Post([later] {});
}
