/*
 * Turns a module name into Lua source from the download folder, or into nothing when the script
 * there is absent or does not pass. Load maps the name to a path, reads the file, and then holds
 * the bytes against the manifest. Manifest keeps the parsed list between calls and verifies it
 * again once the path or the stamp of either of its files differs.
 */
#include "host/RemoteCodeFolder.h"

#include "engine/assets/ContentCatalog.h"
#include "engine/core/Log.h"
#include "host/PathHelper.h"
#include "storage/StoreFile.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using engine::Log;

std::string RemoteCodeFolder::RelativePathOf(const std::string& name) {
    std::string path = name;
    // The name comes without its extension: "a.b" becomes "a/b", while "a.lua" would become
    // "a/lua" and look for a/lua.lua.
    std::replace(path.begin(), path.end(), '.', '/');
    // Every dot became a "/", so no ".." part is left; what remains must be plain parts.
    return engine::ContentCatalog::IsSafeRelativePath(path) ? path + ".lua" : "";
}

std::optional<std::string> RemoteCodeFolder::Load(const std::string& name) {
    std::string relative = RelativePathOf(name);
    if (relative.empty())
        return std::nullopt;
    const std::string folder = PathHelper::GetWritablePath() + FOLDER_NAME + "/";
    const std::string path = folder + relative;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    // A path that cannot be queried also counts as missing, and both pass without a warning.
    if (!fs::exists(status))
        return std::nullopt;
    if (!fs::is_regular_file(status)) {
        Log::Warning("LuaRemoteHelper: {} is not a regular file; the script asset is used", path);
        return std::nullopt;
    }
    auto read = StoreFile::Read(path);
    if (!read.ok()) {
        Log::Warning("LuaRemoteHelper: {}; the script asset is used", read.error);
        return std::nullopt;
    }
    const RemoteCodeManifest* manifest = Manifest(folder);
    if (manifest == nullptr)
        return std::nullopt;
    // The digest is taken over the very bytes that are returned, so a change to the file after the
    // read has no effect on this result.
    if (!manifest->Matches(relative, read.bytes)) {
        Log::Warning(
            "LuaRemoteHelper: {} {}; it was not written by a verified download and is ignored",
            path,
            manifest->Lists(relative) ? "does not match its manifest digest"
                                      : "is not in the manifest");
        return std::nullopt;
    }
    Log::Info("Load远端代码 ->" + name);
    return std::move(read.bytes);
}

const RemoteCodeManifest* RemoteCodeFolder::Manifest(const std::string& folder) {
    const std::string path = folder + RemoteCodeManifest::FILE_NAME;
    // Both stamps are taken before the files are read. If a file is replaced in between, the older
    // stamp is the one kept, and the next call sees a difference and reads again.
    auto stamp = engine::platform::StampOf(path);
    auto signatureStamp = engine::platform::StampOf(folder + RemoteCodeManifest::SIGNATURE_NAME);
    if (m_manifest && stamp && signatureStamp && path == m_manifestPath &&
        *stamp == m_manifestStamp && *signatureStamp == m_signatureStamp)
        return &*m_manifest;
    // The old manifest goes first, so a failure leaves nothing cached and the next call tries
    // again. Pointers handed out earlier end here.
    m_manifest.reset();
    std::string error;
    m_manifest = RemoteCodeManifest::ReadVerified(folder, StoreFile::MaxBytes(), error);
    if (!m_manifest || !stamp || !signatureStamp) {
        m_manifest.reset();
        Log::Warning(
            "LuaRemoteHelper: the manifest {} cannot be used ({}); downloaded scripts "
            "are ignored",
            path, error.empty() ? "it changed while it was read" : error);
        return nullptr;
    }
    m_manifestPath = path;
    m_manifestStamp = *stamp;
    m_signatureStamp = *signatureStamp;
    return &*m_manifest;
}

std::function<std::optional<std::string>(const std::string&)> RemoteCodeFolder::Lookup() {
    // std::function may be copied; the shared pointer lets its copies use one folder object and so
    // one cached manifest.
    auto folder = std::make_shared<RemoteCodeFolder>();
    return [folder](const std::string& name) { return folder->Load(name); };
}
