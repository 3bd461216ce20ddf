#pragma once

#include "engine/assets/ContentHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The catalog a content server offers, named as the update calls name it. There is one.
inline constexpr const char* kMainCatalogId = "main";

// What a catalog update brought: the catalog's id and the keys of its assets that are new or
// whose file changed, i.e. what may need downloading.
struct ResourceLocator {
    std::string id;
    std::vector<std::string> keys;
};

// How the assets of several keys are combined; only the union (every asset any key names) is
// needed so far.
enum class MergeMode { Union };

// The handle of a content download. Like a ContentHandle, but percentComplete() follows the
// bytes as they arrive, so a progress line can be drawn each frame. Copies share one download.
class DownloadHandle {
public:
    struct Progress {
        uint64_t totalBytes = 0;
        uint64_t finishedBytes = 0;                // of files verified or given up on
        std::function<uint64_t()> receivingBytes;  // of the file in flight
        // The fraction reached when a catalog change last replaced the file list: the new
        // list's bytes fill the rest of the way, so the fraction never goes back.
        float reached = 0;
    };

    DownloadHandle() = default;
    DownloadHandle(ContentHandle<bool> handle, std::shared_ptr<const Progress> progress)
        : m_handle(std::move(handle)), m_progress(std::move(progress)) {}

    bool done() const { return m_handle.done(); }
    AsyncStatus status() const { return m_handle.status(); }
    bool succeeded() const { return m_handle.succeeded(); }
    const std::string& error() const { return m_handle.error(); }
    // Of the file list now being fetched (a catalog change replaces it).
    uint64_t totalBytes() const { return m_progress ? m_progress->totalBytes : 0; }
    // 0 to 1 by bytes, never going back, not even when a catalog change restarts the download
    // over another list; 1 once done, whatever the outcome.
    float percentComplete() const;

    void Then(std::function<void(const ContentHandle<bool>&)> then) const {
        m_handle.Then(std::move(then));
    }
    const ContentHandle<bool>& handle() const { return m_handle; }
    auto operator co_await() const { return m_handle.operator co_await(); }

private:
    ContentHandle<bool> m_handle;
    std::shared_ptr<const Progress> m_progress;
};

}  // namespace engine
