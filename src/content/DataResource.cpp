/*
 * Starts one asynchronous load per table name and gathers the results in the static ConfigMap,
 * with a shared countdown telling when the set is complete.
 */
#include "content/DataResource.h"

#include "engine/assets/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <memory>

const std::array<const char*, 6>& DataResource::ConfigNames() {
    static const std::array<const char*, 6> names = {
        "PropertyDataConfig", "UIPrefabConfig",     "SceneConfig",
        "EffectConfig",       "SkeletonDataConfig", "DecorationPrefabConfig",
    };
    return names;
}

void DataResource::LoadDataConfig(std::function<void(bool)> callback) {
    ConfigMap = {};
    engine::ContentSystem* content = engine::ContentSystem::Current();
    if (content == nullptr) {
        engine::Log::Error("LoadDataConfig: there is no content system");
        // Posted instead of called directly, so the caller does not get its answer from inside
        // this call.
        if (callback)
            engine::MainThread::Post([callback] { callback(false); });
        return;
    }
    // Shared by the loads of this call only: a later call counts its own.
    auto pending = std::make_shared<int>(static_cast<int>(ConfigNames().size()));
    for (const char* name : ConfigNames()) {
        std::string key = std::string("Assets/Data/") + name + ".asset";
        content->LoadAsset<engine::DataAsset>(key).Then(
            [name = std::string(name), pending,
             callback](const engine::ContentHandle<engine::Ref<engine::DataAsset>>& handle) {
                // A failed load leaves the countdown alone: with one failure in six it stops at 1,
                // so true is never reported.
                if (!handle.succeeded()) {
                    if (callback)
                        callback(false);
                    return;
                }
                // Stored before the countdown, so a callback that gets true finds the last table
                // too.
                ConfigMap[name] = handle.result();
                if (--*pending == 0 && callback)
                    callback(true);
            });
    }
}
