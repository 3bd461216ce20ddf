#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

std::mutex g_hookMutex;
std::shared_ptr<AtomicFileWriter::FailureHook> g_failureHook;

std::shared_ptr<AtomicFileWriter::FailureHook> CurrentHook() {
    std::lock_guard lock(g_hookMutex);
    return g_failureHook;
}

fs::path DirectoryOf(const fs::path& target) {
    fs::path directory = target.parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

// A rename is only durable once the directory that holds the name is on the disk as well.
int FlushDirectory(const fs::path& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

constexpr std::string_view kTemporarySuffix = ".tmp.";
constexpr size_t kUniqueLength = 6;  // what mkstemp puts in place of "XXXXXX"

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target, size_t limit)
    : m_target(std::move(target)), m_limit(limit) {
    // Beside the target, so the final rename stays within one file system.
    std::string pattern =
        m_target.string() + std::string(kTemporarySuffix) + std::string(kUniqueLength, 'X');
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0) {
        Fail("create a temporary file for", errno);
        return;
    }
    ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
    m_temporary = pattern;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!m_committed)
        Discard();
}

void AtomicFileWriter::Fail(std::string_view what, int error) {
    if (!m_error.empty())
        return;
    m_error = "cannot " + std::string(what) + " " + m_target.string() + ": " + std::strerror(error);
    m_errorNumber = error;
}

void AtomicFileWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (!ok() || m_committed)
        return false;
    if (auto hook = CurrentHook(); hook && !(*hook)(m_target, m_written)) {
        Fail("write", ENOSPC);
        return false;
    }
    if (bytes.size() > m_limit - m_written) {
        Fail("write", EFBIG);
        return false;
    }
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("write", errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        m_written += static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!ok() || m_committed)
        return false;
    if (auto hook = CurrentHook(); hook && !(*hook)(m_target, m_written)) {
        Fail("write", ENOSPC);
        return false;
    }
    if (::fsync(m_fd) != 0) {
        Fail("flush", errno);
        return false;
    }
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        Fail("close", errno);
        return false;
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Fail("replace", errno);
        return false;
    }
    m_temporary.clear();
    m_committed = true;
    if (int error = FlushDirectory(DirectoryOf(m_target)); error != 0) {
        // The new file is in place; only its durability across a power cut is in doubt.
        Fail("flush the directory of", error);
        return false;
    }
    return true;
}

bool AtomicFileWriter::WriteWhole(const fs::path& target, std::string_view bytes,
                                  std::string* error) {
    AtomicFileWriter writer(target);
    bool done = writer.Write(bytes) && writer.Commit();
    if (!done && error)
        *error = writer.error();
    return done;
}

void AtomicFileWriter::RemoveLeftovers(const fs::path& target) {
    std::string prefix = target.filename().string() + std::string(kTemporarySuffix);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(DirectoryOf(target), ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix))
            fs::remove(entry.path(), ec);
    }
}

void AtomicFileWriter::SetFailureHookForTesting(FailureHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_failureHook = hook ? std::make_shared<FailureHook>(std::move(hook)) : nullptr;
}

}  // namespace engine::platform
