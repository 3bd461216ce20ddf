#include "host/LuaRemoteHelper.h"

#include "content/ZipHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/AtomicFile.h"
#include "host/CodeSignature.h"
#include "host/PathHelper.h"
#include "host/RemoteCodeFolder.h"
#include "host/RemoteCodeManifest.h"
#include "storage/StoreFile.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;
using engine::Log;

namespace {

// Where a download is unpacked and checked before it replaces the live folder, and where the
// live folder waits while it is being replaced. Neither ever holds anything worth keeping.
struct Places {
    std::string live, staged, retired, liveArchive, stagedArchive;

    Places() {
        const std::string root = PathHelper::GetWritablePath();
        live = root + RemoteCodeFolder::FOLDER_NAME;
        staged = live + ".new";
        retired = live + ".old";
        liveArchive = root + LuaRemoteHelper::LUA_ZIP_NAME;
        stagedArchive = liveArchive + ".new";
    }

    void RemoveStaging() const {
        std::error_code ignored;
        fs::remove_all(staged, ignored);
        fs::remove(stagedArchive, ignored);
    }
};

// The old folder steps aside only once the new one is complete and verified, and comes back if
// the new one cannot take its place.
std::string Replace(const Places& places) {
    std::error_code ec;
    fs::remove_all(places.retired, ec);
    const bool hadLive = fs::exists(fs::symlink_status(places.live, ec));
    if (hadLive) {
        fs::rename(places.live, places.retired, ec);
        if (ec)
            return "cannot move " + places.live + " aside: " + ec.message();
    }
    fs::rename(places.staged, places.live, ec);
    if (ec) {
        std::error_code ignored;
        if (hadLive)
            fs::rename(places.retired, places.live, ignored);
        return "cannot move " + places.staged + " into place: " + ec.message();
    }
    fs::remove_all(places.retired, ec);
    fs::rename(places.stagedArchive, places.liveArchive, ec);
    if (ec)
        Log::Warning("LuaRemoteHelper: cannot keep the archive as {}: {}", places.liveArchive,
                     ec.message());
    return "";
}

// Checks, unpacks and installs a downloaded archive; "" when the new scripts are in place, else
// why not (the live folder is then as it was).
std::string Install(const std::string& archive, const std::string& signature) {
    if (!CodeSignature::Verify(archive, signature, CodeSignature::ConfiguredPublicKey()))
        return "the signature of the archive does not verify";
    Places places;
    places.RemoveStaging();  // what an interrupted earlier install left
    std::string error;
    if (!engine::platform::AtomicFileWriter::WriteWhole(places.stagedArchive, archive, &error))
        return error;
    Log::Info("下载Lua.zip完成,正在解压，请勿关闭游戏");
    try {
        ZipHelper::UnZip(places.stagedArchive, places.staged);
    } catch (const std::exception& e) {
        return "UnZipFile: " + places.stagedArchive + " exception: " + e.what();
    }
    std::string fault = RemoteCodeManifest::VerifyFolder(places.staged, StoreFile::MaxBytes());
    if (!fault.empty())
        return "the unpacked archive does not match its manifest: " + fault;
    return Replace(places);
}

}  // namespace

LuaRemoteHelper* LuaRemoteHelper::Instance() {
    if (!_instance) {
        auto* object = engine::GameObject::Create("LuaRemoteHelper");
        engine::GameObject::DontDestroyOnLoad(object);
        _instance = object->AddComponent<LuaRemoteHelper>();
    }
    return _instance.get();
}

std::string LuaRemoteHelper::JoinUrl(const std::string& remoteDir, const std::string& name) {
    if (remoteDir.empty() || remoteDir.back() == '/')
        return remoteDir + name;
    return remoteDir + "/" + name;
}

void LuaRemoteHelper::DownloadLuaCode(const std::string& remoteDir) {
    // The earlier scripts stay until a verified set replaces them.
    Log::Info("正在下载Lua.zip代码，请勿关闭游戏");
    StartCoroutine(DownloadAndInstall(JoinUrl(remoteDir, LUA_ZIP_NAME)));
}

engine::Task<> LuaRemoteHelper::DownLoadFile(std::string remoteUrl, DownLoadCallback DownLoad,
                                             std::optional<uint64_t> maxBodyBytes) {
    auto request = engine::HttpRequest::Get(remoteUrl);
    request.maxBodyBytes = maxBodyBytes;
    engine::HttpRequestHandle handle = engine::HttpClient::Send(std::move(request));
    const engine::HttpResponse& response = co_await handle;
    if (!response.ok()) {
        Log::Error(remoteUrl + "下载遇到错误 ->" + response.error);
        DownLoad(false, response.body);
        co_return;
    }
    DownLoad(true, response.body);
}

engine::Task<> LuaRemoteHelper::DownloadAndInstall(std::string archiveUrl) {
    bool ok = false;
    std::string archive, signature;
    co_await DownLoadFile(archiveUrl, [&](bool done, std::string bytes) {
        ok = done;
        archive = std::move(bytes);
    });
    if (!ok)
        co_return;
    const std::string signatureUrl = archiveUrl + SIGNATURE_SUFFIX;
    co_await DownLoadFile(
        signatureUrl,
        [&](bool done, std::string bytes) {
            ok = done;
            signature = std::move(bytes);
        },
        kMaxSignatureBytes);
    if (!ok) {
        Log::Error("LuaRemoteHelper: {} has no signature at {}; it is not used", archiveUrl,
                   signatureUrl);
        co_return;
    }

    std::string error;
    try {
        error = Install(archive, signature);
    } catch (const std::exception& e) {
        error = e.what();  // a settings file without a usable public key, for one
    }
    if (!error.empty()) {
        Places().RemoveStaging();
        Log::Error("LuaRemoteHelper: {} is not used: {}; the scripts that were there stay",
                   archiveUrl, error);
        co_return;
    }
    Log::Info("解压代码成功，点击启用远端代码，重启生效");
}
