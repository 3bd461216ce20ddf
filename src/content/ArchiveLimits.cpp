#include "content/ArchiveLimits.h"

#include "engine/core/Settings.h"

#include <string>

namespace {

int64_t ReadLimit(const engine::SettingsNode& settings, const char* key) {
    int64_t value = settings.GetInt(key);
    if (value < 0) {
        throw engine::SettingsError("settings file " + settings.file() + ": key '" + key +
                                    "' must not be negative");
    }
    return value;
}

}  // namespace

ArchiveLimits ArchiveLimits::Configured() {
    const engine::SettingsNode& settings = engine::Settings::Instance();
    ArchiveLimits limits;
    limits.maxEntries = ReadLimit(settings, "archives.maxEntries");
    limits.maxUnpackedBytes =
        static_cast<uint64_t>(ReadLimit(settings, "archives.maxUnpackedBytes"));
    return limits;
}
