#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Takes a newer set of the game's Lua scripts from a downloaded archive "Lua.zip" without a
// content release. The archive is used only when its detached signature "Lua.zip.sig" (fetched
// beside it) verifies with the public key of the settings, and when every file it unpacks is
// the one its manifest lists. It is unpacked beside the folder "Lua/" of the writable
// directory and moved into place whole, so the folder always holds either the earlier verified
// set or the new one, never a part. The scripts switch the preference "use_remote_code" and
// restart the game for the new set to take effect; the loader's side is RemoteCodeFolder.
class LuaRemoteHelper : public engine::Cloneable<LuaRemoteHelper, engine::Behaviour> {
public:
    static constexpr const char* LUA_ZIP_NAME = "Lua.zip";
    static constexpr const char* SIGNATURE_SUFFIX = ".sig";
    // A signature is 64 bytes; anything much longer is not one.
    static constexpr uint64_t kMaxSignatureBytes = 1024;

    // The helper on the scene object "LuaRemoteHelper", made (and kept across scene loads) on
    // first use.
    static LuaRemoteHelper* Instance();

    // Downloads remoteDir + "/Lua.zip" and its signature, checks and unpacks them, and puts the
    // new scripts in place of the earlier ones. Every failure is logged and leaves the scripts
    // that were there as they were.
    void DownloadLuaCode(const std::string& remoteDir);

    using DownLoadCallback = std::function<void(bool ok, std::string bytes)>;
    // Fetches one address and hands (success, body) to DownLoad; a network error or an HTTP
    // error status is logged and reported as false. The body is bounded by maxBodyBytes, or by
    // the setting "http.maxBodyBytes" when that is unset.
    engine::Task<> DownLoadFile(std::string remoteUrl, DownLoadCallback DownLoad,
                                std::optional<uint64_t> maxBodyBytes = std::nullopt);

    // remoteDir and name as path parts: exactly one "/" between them ("" + name is name).
    static std::string JoinUrl(const std::string& remoteDir, const std::string& name);

private:
    engine::Task<> DownloadAndInstall(std::string archiveUrl);

    inline static engine::Ref<LuaRemoteHelper> _instance;
};
