// The content helpers and loaders as the scripts see them. A ZipHelperException thrown by a
// pack or unpack reaches the script as a Lua error carrying its message.
#include "content/lua_content.h"

#include "content/AddressableLoader.h"
#include "content/CDNLoader.h"
#include "content/CDNWriter.h"
#include "content/DataResource.h"
#include "content/FileHelper.h"
#include "content/PropertyDataConfig.h"
#include "content/ResConfig.h"
#include "content/ResConfigList.h"
#include "content/TargetAssetConfig.h"
#include "content/UdpManager.h"
#include "content/WebRequestHelper.h"
#include "content/ZipHelper.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/SkeletalAnimation.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Lua.h"
#include "engine/lua/StateCore.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using engine::AssetReference;
using OptionalKey = std::optional<std::string>;
using OptionalAsset = std::optional<AssetReference>;

// A loader callback from a script. The loader drops whatever fails inside a callback without
// a word, so the Lua function is run under the script's own pcall: an error it raises ends
// the callback silently instead of being logged as lua::Function does.
template <typename... Args>
std::function<void(Args...)> Quiet(const lua::Function<void(std::decay_t<Args>...)>& function) {
    if (!function)
        return {};
    return [callback = function.ref()](Args... args) {
        lua_State* L = callback.state();
        if (!L || !lua::detail::PushGlobal(*callback.link()->core, "pcall"))
            return;
        lua::Ref pcall(L, -1);
        lua::stack::Pop(L, 1);
        auto call = lua::Function<void(lua::Ref, std::decay_t<Args>...)>::Wrap(pcall, "callback");
        call(callback, args...);
    };
}

const AssetReference* AssetOf(const OptionalAsset& asset) {
    return asset ? &*asset : nullptr;
}

constexpr const char* kNoKeyNorAsset = "fileKey is nil and there is no asset";

// A key may be nil when a reference is given; with neither the load cannot start, and the
// loads that return no task fail in the script's call.
std::string KeyOf(const OptionalKey& fileKey, const OptionalAsset& asset) {
    if (!fileKey && !asset)
        throw std::invalid_argument(kNoKeyNorAsset);
    return fileKey.value_or(std::string());
}

using LoadTask = engine::Operation<AddressableLoader::TaskEnd>;

// A load that cannot start ends its task with the failure, which the script reads from it.
LoadTask Faulted(std::string failure) {
    LoadTask task;
    task.CompleteNow({std::move(failure)});
    return task;
}

LoadTask LoadPrefab(AddressableLoader& loader, const OptionalKey& fileKey,
                    const OptionalAsset& asset, engine::Transform* parent,
                    const engine::Vector3& position, const engine::Quaternion& rotation,
                    const lua::Function<void(engine::GameObject*)>& callback) {
    if (!fileKey && !asset)
        return Faulted(kNoKeyNorAsset);
    return loader.LoadPrefab(fileKey.value_or(std::string()), AssetOf(asset), parent, position,
                             rotation, Quiet<engine::GameObject*>(callback));
}

LoadTask LoadScene(AddressableLoader& loader, const OptionalAsset& asset,
                   engine::LoadSceneMode mode,
                   const lua::Function<void(engine::SceneInstance)>& callback) {
    if (!asset)
        return Faulted("asset is nil");
    return loader.LoadScene(&*asset, mode, Quiet<const engine::SceneInstance&>(callback));
}

// What LoadPrefab and LoadScene hand back: a script can read its state or be called back when
// it ends (with the task itself).
void ContinueWith(const LoadTask& task, const lua::Function<void(LoadTask)>& continuation) {
    if (continuation)
        task.Then([task, continuation](const AddressableLoader::TaskEnd&) { continuation(task); });
}

std::optional<std::string> FailureOf(const LoadTask& task) {
    if (!task.done() || !task.result().faulted())
        return std::nullopt;
    return task.result().failure;
}

void LoadText(AddressableLoader& loader, const OptionalKey& fileKey, const OptionalAsset& asset,
              const lua::Function<void(std::string)>& callback) {
    loader.LoadText(KeyOf(fileKey, asset), AssetOf(asset), Quiet<const std::string&>(callback));
}

// LoadSprite, LoadAudioClip and LoadSpriteAtlas differ only in the kind they load.
template <typename T, void (AddressableLoader::*Load)(const std::string&, const AssetReference*,
                                                      std::function<void(T*)>)>
void LoadKind(AddressableLoader& loader, const OptionalKey& fileKey, const OptionalAsset& asset,
              const lua::Function<void(T*)>& callback) {
    (loader.*Load)(KeyOf(fileKey, asset), AssetOf(asset), Quiet<T*>(callback));
}

void LoadSkeletalAnimation(AddressableLoader& loader, const OptionalKey& fileKey,
                           const OptionalAsset& asset, engine::Transform* parent,
                           const lua::Function<void(engine::SkeletalAnimation*)>& callback) {
    loader.LoadSkeletalAnimation(KeyOf(fileKey, asset), AssetOf(asset), parent,
                                 Quiet<engine::SkeletalAnimation*>(callback));
}

// The scripts' callbacks of the file loader and writer. An error a callback raises is logged by
// the call (with its traceback), so the operation has its one callback either way.
template <typename Callback, typename... Args>
Callback FromScript(const lua::Function<void(Args...)>& function) {
    if (!function)
        return {};
    return [function](const Args&... args) { function(args...); };
}

void RegisterFileLoader(lua::State& state) {
    using TextFunction = lua::Function<void(std::optional<std::string>)>;
    using SpriteFunction = lua::Function<void(engine::Sprite*)>;
    state.Class<CDNLoader>("CDNLoader")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", &CDNLoader::Instance)
        .Method("LoadText",
                [](CDNLoader& loader, const OptionalKey& fullPath, const TextFunction& callback) {
                    loader.LoadText(fullPath.value_or(std::string()),
                                    FromScript<CDNLoader::TextCallback>(callback));
                },
                {"fullPath", "callback"})
        .Method("LoadSprite",
                [](CDNLoader& loader, const OptionalKey& fullPath, const SpriteFunction& callback) {
                    loader.LoadSprite(fullPath.value_or(std::string()),
                                      FromScript<CDNLoader::SpriteCallback>(callback));
                },
                {"fullPath", "callback"});
}

void RegisterFileWriter(lua::State& state) {
    using DoneFunction = lua::Function<void(bool)>;
    state.Class<CDNWriter>("CDNWriter")
        .Static("WriteFileBytesAsync",
                [](const OptionalKey& fullPath, const std::optional<std::string>& bytes,
                   const DoneFunction& callback) {
                    CDNWriter::WriteFileBytesAsync(fullPath.value_or(std::string()), bytes,
                                                   FromScript<CDNWriter::Callback>(callback));
                },
                {"fullPath", "bytes", "callback"})
        .Static("UnZipFileAsync",
                [](const OptionalKey& fullPath, const DoneFunction& callback) {
                    CDNWriter::UnZipFileAsync(fullPath.value_or(std::string()),
                                              FromScript<CDNWriter::Callback>(callback));
                },
                {"fullPath", "callback"});
}

// The tables' look-ups hand out copies: scripts only read them.
template <typename T>
std::optional<T> CopyOf(const T* found) {
    return found ? std::optional<T>(*found) : std::nullopt;
}

void RegisterLoaders(lua::State& state) {
    state.Class<LoadTask>("AddressableLoader.Task", lua::Ownership::Copied)
        .Doc(
            "What AddressableLoader:LoadPrefab and :LoadScene return: the load under way.\n"
            "It completes after the callback has run; it is faulted when the load could not\n"
            "start or failed outside the callback (Exception then says why).")
        .Property("IsCompleted", &LoadTask::done)
        .Property("IsFaulted",
                  [](const LoadTask& task) { return task.done() && task.result().faulted(); })
        .Property("Exception", &FailureOf)
        .Method("ContinueWith", &ContinueWith, {"continuation"});

    state.Class<AddressableLoader>("AddressableLoader")
        .Constructor<>()
        .Static("ValidateFileKey", &AddressableLoader::ValidateFileKey, {"fileKey"})
        .Method("LoadPrefab", &LoadPrefab,
                {"fileKey", "asset", "parent", "position", "rotation", "callback"})
        .Method("LoadScene", &LoadScene, {"asset", "mode", "callback"})
        .Method("LoadText", &LoadText, {"fileKey", "asset", "callback"})
        .Method("LoadSprite", &LoadKind<engine::Sprite, &AddressableLoader::LoadSprite>,
                {"fileKey", "asset", "callback"})
        .Method("LoadAudioClip", &LoadKind<engine::AudioClip, &AddressableLoader::LoadAudioClip>,
                {"fileKey", "asset", "callback"})
        .Method("LoadSpriteAtlas",
                &LoadKind<engine::SpriteAtlas, &AddressableLoader::LoadSpriteAtlas>,
                {"fileKey", "asset", "callback"})
        .Method("LoadSkeletalAnimation", &LoadSkeletalAnimation,
                {"fileKey", "asset", "parent", "callback"});

    state.Class<DataResource>("DataResource")
        .StaticField("ConfigMap", &DataResource::ConfigMap)
        .Static("LoadDataConfig", &DataResource::LoadDataConfig, {"callback"});
}

void RegisterTables(lua::State& state) {
    using PropertyConfig = PropertyDataConfig::PropertyConfig;
    using TargetConfig = TargetAssetConfig::TargetConfig;

    state.Class<ResConfig>("ResConfig", lua::Ownership::Copied)
        .ReadOnlyField("shortName", &ResConfig::shortName)
        .ReadOnlyField("fileKey", &ResConfig::fileKey)
        .ReadOnlyField("assetReference", &ResConfig::assetReference);

    state.Class<PropertyDataConfig>("PropertyDataConfig")
        .Base<engine::DataAsset>()
        .ReadOnlyField("m_propertyList", &PropertyDataConfig::m_propertyList)
        .Method("GetConfig",
                [](const PropertyDataConfig& table, int32_t type, int32_t id) {
                    return CopyOf(table.GetConfig(type, id));
                },
                {"type", "id"});
    state.Class<PropertyConfig>("PropertyDataConfig.PropertyConfig", lua::Ownership::Copied)
        .ReadOnlyField("name", &PropertyConfig::name)
        .ReadOnlyField("type", &PropertyConfig::type)
        .ReadOnlyField("id", &PropertyConfig::id)
        .ReadOnlyField("nameKey", &PropertyConfig::nameKey)
        .ReadOnlyField("descKey", &PropertyConfig::descKey)
        .ReadOnlyField("unlockLevel", &PropertyConfig::unlockLevel)
        .ReadOnlyField("assetName", &PropertyConfig::assetName);

    state.Class<ResConfigList>("ResConfigList")
        .Base<engine::DataAsset>()
        .ReadOnlyField("resConfigList", &ResConfigList::resConfigList)
        .Method("GetConfig",
                [](const ResConfigList& table, const std::string& name) {
                    return CopyOf(table.GetConfig(name));
                },
                {"name"})
        .Method("GenShortNameToLuaFile", &ResConfigList::GenShortNameToLuaFile);

    state.Class<TargetAssetConfig>("TargetAssetConfig")
        .Base<engine::DataAsset>()
        .ReadOnlyField("targetConfigList", &TargetAssetConfig::targetConfigList)
        .Method("GetConfig",
                [](const TargetAssetConfig& table, int32_t targetType, int32_t targetCode) {
                    return CopyOf(table.GetConfig(targetType, targetCode));
                },
                {"targetType", "targetCode"});
    state.Class<TargetConfig>("TargetAssetConfig.TargetConfig", lua::Ownership::Copied)
        .ReadOnlyField("m_targetType", &TargetConfig::m_targetType)
        .ReadOnlyField("m_targetCode", &TargetConfig::m_targetCode)
        .ReadOnlyField("m_config", &TargetConfig::m_config);
}

// FlipRespondData flips a copy: Lua strings cannot change, so the script's bytes stay as they
// were. The datagram callback is the script's function, called as (true, nil, bytes).
void RegisterNetworkHelpers(lua::State& state) {
    state.Class<WebRequestHelper>("WebRequestHelper")
        .Static("FlipRequestData", &WebRequestHelper::FlipRequestData, {"str"})
        .Static("FlipRespondData",
                [](std::vector<uint8_t> bytes) { return WebRequestHelper::FlipRespondData(bytes); },
                {"bytes"});

    using Callback = lua::Function<void(bool, std::optional<std::string>, std::vector<uint8_t>)>;
    state.Class<UdpManager>("UdpManager")
        .Constructor<>()
        .Method("Connect",
                [](UdpManager& udp, const std::string& address, int32_t port,
                   const Callback& callback) {
                    UdpManager::Callback wrapped;
                    if (callback)
                        wrapped = [callback](bool success, const std::optional<std::string>& text,
                                             const std::vector<uint8_t>& bytes) {
                            callback(success, text, bytes);
                        };
                    udp.Connect(address, port, std::move(wrapped));
                },
                {"address", "port", "callback"})
        .Method("Send", &UdpManager::Send, {"data"})
        .Method("Receive", &UdpManager::Receive)
        .Method("Close", &UdpManager::Close);
}

}  // namespace

void RegisterContentApi(lua::State& state) {
    state.Class<ZipHelper>("ZipHelper")
        .Static("CreateZip", &ZipHelper::CreateZip,
                {"sourceFilePath", "destinationZipFilePath", "filter"})
        .Static("UnZip", &ZipHelper::UnZip, {"zipFilePath", "unZipDir"});

    state.Class<FileHelper>("FileHelper")
        .Static("RemoveFile",
                [](const OptionalKey& fullPath) {
                    return FileHelper::RemoveFile(fullPath.value_or(std::string()));
                },
                {"fullPath"});

    RegisterNetworkHelpers(state);
    RegisterFileWriter(state);

    // The loaders and tables hand over engine assets, so they come with the asset classes
    // (a state with only the helpers, as the archive tests make, goes without them).
    if (state.core().byKey.count(lua::detail::KeyOf<engine::DataAsset>()) != 0) {
        RegisterLoaders(state);
        RegisterFileLoader(state);
        RegisterTables(state);
    }
}
