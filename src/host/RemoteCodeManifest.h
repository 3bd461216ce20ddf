#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The list of files a remote code archive carries, kept as the entry "manifest.json" of the
// archive and, once unpacked, beside the scripts:
//   {"files": {"a/b/c.lua": "<SHA-256 of the file, 64 lowercase hex digits>", ...}}
// with its own Ed25519 signature in "manifest.json.sig". The archive's signature covers both
// when it is downloaded; the manifest's own lets every later start check the unpacked folder
// against the key again, so neither a script nor the manifest written there any other way is
// ever taken for downloaded code.
class RemoteCodeManifest {
public:
    static constexpr const char* FILE_NAME = "manifest.json";
    static constexpr const char* SIGNATURE_NAME = "manifest.json.sig";

    // Path (relative, "/" between parts) -> SHA-256 hex.
    using Files = std::map<std::string, std::string>;

    // The manifest in `text`, or nullopt with the reason in `error`: not JSON of the form
    // above, a path that is not a plain relative path (or is the manifest itself), or a digest
    // that is not 64 hex digits.
    static std::optional<RemoteCodeManifest> Parse(std::string_view text, std::string& error);
    // The manifest text of these files (path -> content).
    static std::string Describe(const std::map<std::string, std::string>& contents);
    // The manifest of `folder` whose signature the configured public key accepts, or nullopt
    // with the reason in `error`. Both files are read no larger than `maxFileBytes`.
    static std::optional<RemoteCodeManifest> ReadVerified(const std::string& folder,
                                                          size_t maxFileBytes, std::string& error);

    const Files& files() const { return m_files; }
    // Whether `bytes` are the listed content of `path`.
    bool Matches(const std::string& path, std::string_view bytes) const;
    bool Lists(const std::string& path) const { return m_files.count(path) != 0; }

    // Checks an unpacked folder against the signed manifest it holds: every listed file is there as
    // a regular file with its listed content, and nothing else is (no stray file, link or other
    // kind of entry). "" when it holds, else the first fault found. Files are read no larger
    // than `maxFileBytes`.
    static std::string VerifyFolder(const std::string& folder, size_t maxFileBytes);

private:
    Files m_files;
};
