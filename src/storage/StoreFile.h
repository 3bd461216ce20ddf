#pragma once

#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

#include <cstddef>
#include <string>

// What the preference file and the three dictionary files share on disk. Each is read only as a
// regular file no larger than a bound from the settings ("storage.maxFileBytes"), written only
// through the atomic writer with the same bound (a file that would not read back is never
// written), and, when it cannot be read or parsed, moved aside to `<path>.damaged` so the store
// starts empty instead of failing at every start.
class StoreFile {
public:
    static constexpr size_t kDefaultMaxBytes = size_t{256} << 20;

    // The bound: the setting when it is there, else the default.
    static size_t MaxBytes();

    static engine::platform::RegularFileRead Read(const std::string& path);
    // Clears what a writer killed before its commit left beside the file.
    static void Open(const std::string& path) {
        engine::platform::AtomicFileWriter::RemoveLeftovers(path);
    }
    // Moves the file aside, with a line saying where it went; nothing when there is no file.
    static void SetAside(const std::string& path);
};
