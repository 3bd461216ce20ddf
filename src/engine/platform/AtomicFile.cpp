#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

AtomicFileWriter::AtomicFileWriter(fs::path target, fs::path temporary, size_t limit)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_limit(limit) {
    OpenHeld();
}

void AtomicFileWriter::OpenHeld() {
    // A writer that is just done may rename the file opened here into place before it is
    // locked; the name then holds another file or none, and it is opened again.
    int error = EBUSY;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(m_temporary.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = errno;
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            m_temporary.clear();  // another writer's: never removed from here
            Fail("hold the temporary file of", error);
            return;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || ::lstat(m_temporary.c_str(), &named) != 0 ||
            opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_held = true;
        // What a killed writer left is taken over from its start.
        if (::ftruncate(fd, 0) != 0)
            Fail("empty the temporary file of", errno);
        return;
    }
    m_temporary.clear();
    Fail("create a temporary file for", error);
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

// The name goes before the file is closed: a held temporary is still locked then, so no
// other writer can have taken the name over.
void AtomicFileWriter::Discard() {
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool AtomicFileWriter::CloseFile() {
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        Fail("close", errno);
        return false;
    }
    return true;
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
        m_dirty = true;
    }
    return true;
}

bool AtomicFileWriter::Flush() {
    if (!ok() || m_committed)
        return false;
    if (m_dirty && ::fsync(m_fd) != 0) {
        Fail("flush", errno);
        return false;
    }
    m_dirty = false;
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!ok() || m_committed)
        return false;
    if (auto hook = CurrentHook(); hook && !(*hook)(m_target, m_written)) {
        Fail("write", ENOSPC);
        return false;
    }
    if (!Flush() || (!m_held && !CloseFile()))
        return false;
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Fail("replace", errno);
        return false;
    }
    m_temporary.clear();
    m_committed = true;
    // A held temporary stays locked until it has its new name, so no other writer can take
    // the name over and write into the file that is being put in place. Its bytes are on the
    // disk already.
    if (m_held && !CloseFile())
        return false;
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
