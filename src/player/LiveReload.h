#pragma once

#include "player/SourceWatch.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace player {

// Runs the game straight from its source tree: Pack builds the tree into a content directory
// before the start (writing only what changed), and once Watch is on, a change anywhere in the
// tree rebuilds it and restarts the game on the new content (LuaManager.RestartGame), with a
// line naming the files that changed. A change that does not build is reported with its file
// and the place in it, and the game goes on as it was. The watch is looked at once per frame
// without waiting; a burst of events (an editor's save) rebuilds once, after two quiet frames.
class LiveReload {
public:
    using Report = std::function<void(const std::string& line)>;

    // `report` gets every line (default: stdout).
    LiveReload(std::filesystem::path source, std::filesystem::path packed, Report report = {});
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // Builds the whole tree; false, with the reason reported, when it does not build.
    bool Pack();
    // From now on every frame looks for changes; false (reported) when the tree cannot be
    // watched.
    bool Watch();

    // Where the content of a tree is built when the player is not told: below the user's
    // cache directory, one directory per source tree.
    static std::filesystem::path DefaultPackDirectory(const std::filesystem::path& source);

    static constexpr int kQuietFrames = 2;
    // Frames a restart may take to bring its host before changes are built without waiting.
    static constexpr int kRestartFrames = 600;

private:
    void AfterFrame();
    void Rebuild();

    std::filesystem::path m_source;
    std::filesystem::path m_packed;
    Report m_report;
    std::unique_ptr<SourceWatch> m_watch;
    TreeSnapshot m_built;      // the tree as the content in use was built from it
    int m_quietFrames = -1;    // frames since the last change not yet built; -1: none
    int m_restartFrames = -1;  // frames since the restart began, until its host is up; -1: none
    int m_hook = 0;
};

}  // namespace player
