#pragma once

#include <string>

struct zip;  // libzip's archive handle (zip_t)

// Packs a directory tree into a zip archive and unpacks an archive into a directory. Every call
// runs to its end on the caller's thread; failures throw ZipHelperException.
class ZipHelper {
public:
    // Packs the files under sourceFilePath (with or without a trailing "/") into a new archive
    // at destinationZipFilePath, replacing what is there. Entry names are paths relative to the
    // source with "/" between parts; directories get no entries. filter: "" packs everything;
    // otherwise a top-level file is packed only when its full path contains filter (the files
    // of subdirectories are always packed). Deflate at level 6, entry time "now".
    static void CreateZip(const std::string& sourceFilePath,
                          const std::string& destinationZipFilePath, const std::string& filter);

    // The recursive worker of CreateZip: packs sourceFilePath into zipStream, naming entries
    // relative to staticFile (the source root with its trailing "/").
    static void CreateZipFiles(const std::string& sourceFilePath, zip* zipStream,
                               const std::string& staticFile, const std::string& filter);

    // Unpacks the archive at zipFilePath into unZipDir ("" means next to the archive, named like
    // it without its extension: ".../Lua.zip" fills ".../Lua/"). Data is copied in chunks of
    // 2048 bytes. An entry that is absolute, holds a ".." part (with "\" read as "/"), would
    // land outside unZipDir, or is a symbolic link fails the unpack before anything is written
    // for it; files written for earlier entries stay.
    static void UnZip(const std::string& zipFilePath, const std::string& unZipDir);
};
