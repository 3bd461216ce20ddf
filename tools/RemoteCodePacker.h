#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tools {

// The remote code archive of a source tree: "Lua.zip" holds every script of Lua/ as plain text
// at its module path ("Lua/a/b/c.lua" -> "a/b/c.lua"), "manifest.json" with every script's
// SHA-256 and "manifest.json.sig", the manifest's Ed25519 signature; "Lua.zip.sig" is the
// signature of the archive's bytes. The host takes an archive only with a signature its public
// key accepts, and a script only when it matches a manifest whose signature the key accepts.

// A zip archive (deflate, names flagged UTF-8, one fixed entry time so the same entries give
// the same bytes) holding these entries in this order. Throws std::runtime_error.
std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries);

// The archive of these scripts (path -> source) with their manifest, signed with the raw
// Ed25519 private key `signingKey`.
std::string RemoteCodeArchive(const std::map<std::string, std::string>& scripts,
                              const std::string& signingKey);

struct RemoteCodeResult {
    bool ok = false;
    std::string error;
    size_t scripts = 0;
};

// Writes OUT/Lua.zip and OUT/Lua.zip.sig for the scripts under SRC/Lua, signed with the raw
// Ed25519 private key `signingKey`. The archive is written before its signature, each
// through the atomic writer; a pair left mismatched by a failed write is refused by the host.
RemoteCodeResult PackRemoteCode(const std::string& sourceDirectory,
                                const std::string& outputDirectory, const std::string& signingKey);

}  // namespace tools
