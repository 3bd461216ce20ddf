#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace player {

// Tells when anything below a directory changed (inotify). It watches directories, not files,
// so an editor that saves by writing another file and renaming it over the old one is seen,
// and it watches every directory made below the root later on. Poll never waits: the
// descriptor is non-blocking and read once per call.
class SourceWatch {
public:
    explicit SourceWatch(std::filesystem::path root);
    ~SourceWatch();
    SourceWatch(const SourceWatch&) = delete;
    SourceWatch& operator=(const SourceWatch&) = delete;

    // Empty when the watch runs; else why it could not start.
    const std::string& error() const { return m_error; }
    // True when anything changed since the last call.
    bool Poll();

private:
    void WatchTree(const std::filesystem::path& directory);

    std::filesystem::path m_root;
    int m_fd = -1;
    std::unordered_map<int, std::filesystem::path> m_directories;  // by watch descriptor
    std::string m_error;
};

// What a source tree holds: every regular file's size and time of change, by path below the
// root. Two snapshots differ in the files that were added, removed or written.
class TreeSnapshot {
public:
    static TreeSnapshot Of(const std::filesystem::path& root);
    // The files that differ between the two, sorted.
    std::vector<std::string> ChangedSince(const TreeSnapshot& before) const;

private:
    struct Stamp {
        uintmax_t size = 0;
        std::filesystem::file_time_type written;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> m_files;
};

}  // namespace player
