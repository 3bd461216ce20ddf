#pragma once

#include "engine/assets/AssetDecoding.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// The threads that read content files off the main thread. Work runs highest priority first,
// equal priorities in the order submitted. Work never touches engine objects: it hands its
// result to the main thread with MainThread::Post.
//
// A pool of no threads runs nothing by itself: its owner runs the queued work with RunQueued,
// between frames, so every read ends in a known frame and in a known order (a run stepped
// without real time that must be the same on every machine).
class FileReaderPool {
public:
    struct Result {
        bool ok = false;
        std::string error;
        DecodedFile file;
    };

    // 0 threads: work waits for RunQueued.
    explicit FileReaderPool(int threads);
    // Stops the threads; work not yet started is dropped.
    ~FileReaderPool();
    FileReaderPool(const FileReaderPool&) = delete;
    FileReaderPool& operator=(const FileReaderPool&) = delete;

    void Submit(int priority, std::function<void()> work);
    // A pool of no threads: runs all queued work on the calling thread, work it submits
    // included, and returns how much ran. A pool with threads leaves the work to them.
    size_t RunQueued();

    // Reads a whole file and checks it against the catalog's size and SHA-256. Only a regular
    // file is read, and no more of it than the catalog gives. A file that fails is never
    // decoded; a downloaded copy that fails is deleted (`removeIfDamaged`), so it is fetched
    // again. Any thread.
    static std::shared_ptr<Result> ReadAsset(const std::string& path, uint64_t size,
                                             std::string_view sha256, AssetType type,
                                             bool removeIfDamaged);
    static bool ReadVerified(const std::string& path, uint64_t size, std::string_view sha256,
                             std::string& bytes, std::string& error);
    // Reads a whole regular file that no catalog describes (the catalog itself), refusing one
    // larger than `limit`.
    static bool ReadWhole(const std::string& path, std::string& bytes, std::string& error,
                          size_t limit = SIZE_MAX);

private:
    struct Queued {
        int priority;
        uint64_t sequence;
        std::function<void()> work;
        bool operator<(const Queued& other) const {
            if (priority != other.priority)
                return priority < other.priority;
            return sequence > other.sequence;
        }
    };

    void Work();
    // The next work to run; nothing once stopping, or (no threads) once the queue is empty.
    std::function<void()> Take();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::priority_queue<Queued> m_queue;
    uint64_t m_sequence = 0;
    bool m_stopping = false;
    const bool m_threaded;
    std::vector<std::thread> m_threads;
};

}  // namespace engine
