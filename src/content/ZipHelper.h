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
    // 2048 bytes. An archive with more entries or unpacked bytes than ArchiveLimits allow, or
    // than the target's file system has free, fails before any entry is written. An entry that
    // is absolute, holds a ".." part (with "\" read as "/"), would land outside unZipDir, or is
    // a symbolic link fails the unpack before anything is written for it. Each entry goes to a
    // temporary file that replaces its target only once its checksum and size are right, so a
    // damaged entry leaves the file it would have replaced as it was; files written for earlier
    // entries stay.
    static void UnZip(const std::string& zipFilePath, const std::string& unZipDir);

    // How names of entries that do not say they are UTF-8 are read when unpacking: kUtf8CodePage
    // takes their bytes as UTF-8 (what the game's own archives hold); the default guesses
    // (UTF-8 when the bytes are valid UTF-8, else the old DOS code page 437). Names are always
    // written as flagged UTF-8.
    static constexpr int kUtf8CodePage = 65001;
    static constexpr int kDosCodePage = 437;
    static void SetDefaultCodePage(int codePage) { s_defaultCodePage = codePage; }
    static int DefaultCodePage() { return s_defaultCodePage; }

private:
    inline static int s_defaultCodePage = kDosCodePage;
};
