#pragma once

#include <cstdint>

// How much one archive may unpack, from the settings "archives.maxEntries" and
// "archives.maxUnpackedBytes": an archive is small on the wire but may claim, or inflate to,
// any size, and the disk it fills is the one the player's saved data lives on.
struct ArchiveLimits {
    int64_t maxEntries = 0;
    uint64_t maxUnpackedBytes = 0;

    // The process settings' limits; throws engine::SettingsError for a missing or negative one.
    static ArchiveLimits Configured();
};
