/*
 * Reads inotify events for a directory tree and, separately, compares two listings of one. The
 * constructor opens the descriptor and WatchTree adds a watch per directory; Poll reads one buffer
 * of events, adds watches for new directories and reports only that something happened. Which
 * files differ is left to TreeSnapshot, whose comparison can come out empty although Poll said
 * true, as after a change of permissions. m_directories maps watch descriptors to paths, because
 * an event names only the entry inside its directory.
 */
#include "player/SourceWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace fs = std::filesystem;

namespace player {

namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                             IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// One read takes this much of the queue at most; what is left waits for the next frame.
constexpr size_t kReadBytes = 64 * 1024;

}  // namespace

SourceWatch::SourceWatch(fs::path root) : m_root(std::move(root)) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        m_error = std::string("inotify: ") + std::strerror(errno);
        return;
    }
    WatchTree(m_root);
    if (m_directories.empty() && m_error.empty())
        m_error = m_root.string() + " cannot be watched";
}

SourceWatch::~SourceWatch() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void SourceWatch::WatchTree(const fs::path& directory) {
    // The watch goes on before the directory is listed, so a subdirectory made in between is
    // listed, announced by an event, or both. Watching a directory twice returns the same
    // descriptor, so the map keeps one entry for it.
    int wd = inotify_add_watch(m_fd, directory.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) {
        // A directory gone again before it was watched has nothing to tell.
        if (errno != ENOENT && errno != ENOTDIR && m_error.empty())
            m_error = "inotify: " + directory.string() + ": " + std::strerror(errno);
        return;
    }
    m_directories[wd] = directory;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        // Linked directories are left out, since a link to a parent would send the recursion round
        // in a circle.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            WatchTree(it->path());
    }
}

bool SourceWatch::Poll() {
    if (m_fd < 0)
        return false;
    alignas(inotify_event) char buffer[kReadBytes];
    ssize_t size = ::read(m_fd, buffer, sizeof buffer);
    if (size <= 0)
        return false;  // EAGAIN: nothing new
    size_t offset = 0;
    // An event is a fixed header followed by `len` bytes of padded name, so the next one begins
    // that far on.
    while (offset + sizeof(inotify_event) <= static_cast<size_t>(size)) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        if (offset + sizeof(inotify_event) + event->len > static_cast<size_t>(size))
            break;
        offset += sizeof(inotify_event) + event->len;
        // Events were lost: directories made meanwhile may be unwatched.
        if (event->mask & IN_Q_OVERFLOW) {
            WatchTree(m_root);
            continue;
        }
        if (event->mask & IN_IGNORED) {
            m_directories.erase(event->wd);
            continue;
        }
        // A directory made or moved in is watched with everything already inside it.
        auto where = m_directories.find(event->wd);
        if (where != m_directories.end() && (event->mask & IN_ISDIR) &&
            (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0)
            WatchTree(where->second / std::string_view(event->name));
    }
    return true;
}

TreeSnapshot TreeSnapshot::Of(const fs::path& root) {
    TreeSnapshot snapshot;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        // Relative to the root, so a root that itself lies below a hidden directory still has its
        // files counted. Below it, .git/config and scripts/.a.swp are both skipped.
        fs::path relative = fs::relative(it->path(), root, ignored);
        // Hidden files (an editor's swap files) are no part of the game; the build leaves
        // them out too.
        bool hidden = false;
        for (const auto& part : relative)
            hidden = hidden || part.string().starts_with(".");
        if (hidden)
            continue;
        snapshot.m_files[relative.generic_string()] =
            Stamp{it->file_size(ignored), it->last_write_time(ignored)};
    }
    return snapshot;
}

// Both maps are walked: the first loop finds added and rewritten files, the second those that are
// gone. The second takes only paths missing from this snapshot, so no file is listed twice.
std::vector<std::string> TreeSnapshot::ChangedSince(const TreeSnapshot& before) const {
    std::vector<std::string> changed;
    for (const auto& [path, stamp] : m_files) {
        auto old = before.m_files.find(path);
        if (old == before.m_files.end() || !(old->second == stamp))
            changed.push_back(path);
    }
    for (const auto& [path, stamp] : before.m_files) {
        if (!m_files.count(path))
            changed.push_back(path);
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

}  // namespace player
