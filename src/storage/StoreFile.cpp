#include "storage/StoreFile.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

size_t StoreFile::MaxBytes() {
    try {
        const engine::SettingsNode& settings = engine::Settings::Instance();
        if (!settings.Has("storage.maxFileBytes"))
            return kDefaultMaxBytes;
        int64_t bytes = settings.GetInt("storage.maxFileBytes");
        if (bytes > 0)
            return static_cast<size_t>(bytes);
        engine::Log::Error("storage.maxFileBytes must be above 0; {} bytes are allowed",
                           kDefaultMaxBytes);
    } catch (const engine::SettingsError& e) {
        engine::Log::Error("{}; {} bytes are allowed per storage file", e.what(), kDefaultMaxBytes);
    }
    return kDefaultMaxBytes;
}

engine::platform::RegularFileRead StoreFile::Read(const std::string& path) {
    return engine::platform::ReadRegularFile(path, MaxBytes());
}

void StoreFile::SetAside(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return;
    std::filesystem::path aside = engine::platform::MoveAside(path);
    if (aside.empty())
        engine::Log::Error("cannot move {} aside", path);
    else
        engine::Log::Warning("{} moved aside to {}", path, aside.string());
}
