#include "engine/assets/FileReaderPool.h"

#include "engine/assets/ContentHash.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

FileReaderPool::FileReaderPool(int threads) {
    threads = std::max(1, threads);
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

void FileReaderPool::Work() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            // priority_queue::top is const; the work is moved out just before the pop.
            work = std::move(const_cast<Queued&>(m_queue.top()).work);
            m_queue.pop();
        }
        work();
    }
}

bool FileReaderPool::ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        error = fmt::format("cannot read {}", path);
    return !failed;
}

bool FileReaderPool::ReadVerified(const std::string& path, uint64_t size, std::string_view sha256,
                                  std::string& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        return false;
    }
    // Read at most one byte more than the catalog says, in steps, so that a catalog that
    // lies about the size cannot make us allocate or read without bound.
    constexpr uint64_t kFirstStep = 1 << 20;
    bytes.resize(static_cast<size_t>(std::min(size, kFirstStep)) + 1);
    size_t filled = 0;
    for (;;) {
        size_t got = std::fread(bytes.data() + filled, 1, bytes.size() - filled, file);
        filled += got;
        if (filled < bytes.size() || filled > size)
            break;
        uint64_t next = std::min<uint64_t>(static_cast<uint64_t>(bytes.size()) * 2, size + 1);
        bytes.resize(static_cast<size_t>(next));
    }
    bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        error = fmt::format("cannot read {}", path);
        return false;
    }
    bytes.resize(filled);
    if (filled > size) {
        error = fmt::format("{} is larger than the {} bytes the catalog gives", path, size);
        return false;
    }
    if (filled != size) {
        error = fmt::format("{} is {} bytes, not the {} the catalog gives", path, filled, size);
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
