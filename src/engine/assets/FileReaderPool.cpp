#include "engine/assets/FileReaderPool.h"

#include "engine/assets/ContentHash.h"
#include "engine/platform/RegularFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>

namespace engine {

FileReaderPool::FileReaderPool(int threads) : m_threaded(threads > 0) {
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Work(); });
}

FileReaderPool::~FileReaderPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void FileReaderPool::Submit(int priority, std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push({priority, m_sequence++, std::move(work)});
    }
    m_wake.notify_one();
}

std::function<void()> FileReaderPool::Take() {
    std::unique_lock lock(m_mutex);
    if (m_threaded)
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_stopping || m_queue.empty())
        return {};
    // priority_queue::top is const; the work is moved out just before the pop.
    auto work = std::move(const_cast<Queued&>(m_queue.top()).work);
    m_queue.pop();
    return work;
}

void FileReaderPool::Work() {
    while (auto work = Take())
        work();
}

size_t FileReaderPool::RunQueued() {
    if (m_threaded)
        return 0;
    size_t ran = 0;
    for (; auto work = Take(); ++ran)
        work();
    return ran;
}

namespace {

// Only a regular file is read (a FIFO or a device in its place would block or never end), and
// never more than `limit` bytes nor more than the file holds, so no size given from outside
// makes us allocate or read without bound.
bool ReadBounded(const std::string& path, size_t limit, std::string& bytes, std::string& error,
                 platform::RegularFileRead::Status* status = nullptr) {
    platform::RegularFileRead read;
    try {
        read = platform::ReadRegularFile(path, limit);
    } catch (const std::bad_alloc&) {
        error = fmt::format("not enough memory to read {}", path);
        return false;
    }
    if (status)
        *status = read.status;
    if (!read.ok()) {
        error = read.status == platform::RegularFileRead::Status::Missing
                    ? "cannot open " + read.error
                    : "cannot read " + read.error;
        return false;
    }
    bytes = std::move(read.bytes);
    return true;
}

}  // namespace

bool FileReaderPool::ReadWhole(const std::string& path, std::string& bytes, std::string& error,
                               size_t limit) {
    return ReadBounded(path, limit, bytes, error);
}

bool FileReaderPool::ReadVerified(const std::string& path, uint64_t size, std::string_view sha256,
                                  std::string& bytes, std::string& error) {
    auto status = platform::RegularFileRead::Status::Ok;
    size_t limit = static_cast<size_t>(std::min<uint64_t>(size, SIZE_MAX));
    if (!ReadBounded(path, limit, bytes, error, &status)) {
        if (status == platform::RegularFileRead::Status::TooLarge)
            error = fmt::format("{} is larger than the {} bytes the catalog gives", path, size);
        return false;
    }
    if (bytes.size() != size) {
        error =
            fmt::format("{} is {} bytes, not the {} the catalog gives", path, bytes.size(), size);
        return false;
    }
    if (Sha256Hex(bytes) != sha256) {
        error = fmt::format("{} does not match the catalog's SHA-256", path);
        return false;
    }
    return true;
}

std::shared_ptr<FileReaderPool::Result> FileReaderPool::ReadAsset(const std::string& path,
                                                                  uint64_t size,
                                                                  std::string_view sha256,
                                                                  AssetType type,
                                                                  bool removeIfDamaged) {
    auto result = std::make_shared<Result>();
    std::string bytes;
    if (!ReadVerified(path, size, sha256, bytes, result->error)) {
        if (removeIfDamaged) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        return result;
    }
    try {
        result->ok = DecodeAsset(type, std::move(bytes), result->file, result->error);
    } catch (const std::exception& e) {
        result->ok = false;
        result->error = e.what();
    }
    return result;
}

}  // namespace engine
