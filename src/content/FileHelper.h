#pragma once

#include <string>

// Single-file deletion with logging, for the dictionaries, the package update and the scripts.
class FileHelper {
public:
    // Deletes the file at fullPath. True when it was deleted; false (with an information line)
    // for an empty path or no file there, and false with an error line when deletion failed.
    // Never throws.
    static bool RemoveFile(const std::string& fullPath);
};
