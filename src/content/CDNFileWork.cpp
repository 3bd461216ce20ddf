#include "content/CDNFileWork.h"

#include "engine/assets/FileReaderPool.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr size_t kDefaultMaxBytes = 256 * 1024 * 1024;

// The thread of the current world. The world holds the only owning pointer, so this reads as
// empty from the moment the world is gone.
std::weak_ptr<engine::FileReaderPool> g_thread;

}  // namespace

void CDNFileWork::Submit(std::function<void()> work) {
    auto thread = g_thread.lock();
    if (!thread) {
        // One thread: the scripts' files are read and written in the order asked for.
        thread = std::make_shared<engine::FileReaderPool>(1);
        engine::World::Current().KeepService(thread);
        g_thread = thread;
    }
    thread->Submit(0, std::move(work));
}

size_t CDNFileWork::MaxBytes() {
    try {
        const engine::SettingsNode& settings = engine::Settings::Instance();
        if (!settings.Has("cdn.maxFileBytes"))
            return kDefaultMaxBytes;
        if (int64_t bytes = settings.GetInt("cdn.maxFileBytes"); bytes > 0)
            return static_cast<size_t>(bytes);
        engine::Log::Error("cdn.maxFileBytes must be above 0; {} bytes are allowed",
                           kDefaultMaxBytes);
    } catch (const engine::SettingsError& e) {
        engine::Log::Error("{}; {} bytes are allowed per downloaded file", e.what(),
                           kDefaultMaxBytes);
    }
    return kDefaultMaxBytes;
}

bool CDNFileWork::FileExists(const std::string& fullPath) {
    // A NUL would cut the path short and name another file.
    if (fullPath.empty() || fullPath.find('\0') != std::string::npos)
        return false;
    std::error_code ec;
    auto status = std::filesystem::status(fullPath, ec);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}
