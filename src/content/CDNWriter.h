#pragma once

#include <functional>
#include <optional>
#include <string>

// Lets the scripts keep downloaded content: a byte array written to a file that is replaced
// only once the new content is whole, and a downloaded zip archive unpacked next to itself.
// Both report through a callback with a success flag, called exactly once, and log an error
// line on every failure. Main thread only; no state.
class CDNWriter {
public:
    using Callback = std::function<void(bool)>;

    // Writes through "temp_" + the target's name beside it, held exclusively while it is
    // written (on the file thread of CDNFileWork); on a later frame it takes the target's
    // place in one rename, so the path always holds the old content or the new. A missing
    // path or content, or a write to the same target under way, fails before this returns.
    static void WriteFileBytesAsync(const std::string& fullPath, std::optional<std::string> bytes,
                                    Callback callback);

    // Unpacks /a/b/pack.zip into /a/b/pack/ before it returns (ZipHelper::UnZip, which writes
    // nothing outside that directory). An archive that is not one, is damaged, unsafe or too
    // large is deleted, so that a new download is fetched.
    static void UnZipFileAsync(const std::string& fullPath, Callback callback);

    // Creates the directory part of fullPath with its missing parents; nothing for an empty
    // path or one without a directory part. Throws std::filesystem::filesystem_error.
    static void CreateDirectoryIfNotExist(const std::string& fullPath);
};
