#pragma once

#include "engine/platform/RegularFile.h"
#include "host/RemoteCodeManifest.h"

#include <functional>
#include <optional>
#include <string>

// The downloaded scripts as the script loader sees them: the folder "Lua/" of the writable
// directory, holding plain Lua files at their module paths and the manifest they came with. A
// script is taken only when it is a regular file, no larger than the storage limit, whose
// content is what the manifest lists for it; anything else there was not written by a verified
// download and is passed over with a warning, so the loader goes on to the script asset.
class RemoteCodeFolder {
public:
    static constexpr const char* FOLDER_NAME = "Lua";

    // The source of module `name` ("a.b.c" -> Lua/a/b/c.lua), or nothing.
    std::optional<std::string> Load(const std::string& name);

    // A loader look-up over one RemoteCodeFolder (which keeps the manifest it parsed).
    static std::function<std::optional<std::string>(const std::string&)> Lookup();

    // The file of module `name` relative to the folder ("a/b/c.lua"); "" for a name that
    // cannot name a file inside it (an empty part, a backslash, a NUL).
    static std::string RelativePathOf(const std::string& name);

private:
    const RemoteCodeManifest* Manifest(const std::string& folder);

    // The manifest last verified and parsed, and which files (and versions of them) it came
    // from: checking the signature once per change keeps a require as cheap as a file read.
    std::string m_manifestPath;
    engine::platform::FileStamp m_manifestStamp;
    engine::platform::FileStamp m_signatureStamp;
    std::optional<RemoteCodeManifest> m_manifest;
};
