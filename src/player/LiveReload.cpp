/*
 * Packs a source tree into a content directory and compares snapshots of the tree to decide when
 * to do so again. Pack comes first and leaves the snapshot that later changes are measured
 * against; Watch then hooks AfterFrame into the player loop. AfterFrame keeps two counters, one
 * for quiet frames and one for a restart under way, and calls Rebuild when both allow it. Rebuild
 * packs again and restarts the game through its host, or loads the start-up scene when there is
 * none.
 */
#include "player/LiveReload.h"

#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentSystem.h"
#include "engine/core/PlayerLoop.h"
#include "host/LuaManager.h"
#include "player/GameSession.h"
#include "tools/ContentPacker.h"

#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace player {

namespace {

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Joined(const std::vector<std::string>& files) {
    std::string text;
    for (const auto& file : files)
        text += (text.empty() ? "" : ", ") + file;
    return text;
}

}  // namespace

LiveReload::LiveReload(fs::path source, fs::path packed, Report report)
    : m_source(std::move(source)),
      m_packed(std::move(packed)),
      m_report(report ? std::move(report) : Report(PrintLine)) {}

LiveReload::~LiveReload() {
    // The hook's lambda holds a pointer to this object, so it must be gone before the object is; 0
    // means Watch added none.
    if (m_hook != 0)
        engine::PlayerLoop::RemoveHook(m_hook);
}

fs::path LiveReload::DefaultPackDirectory(const fs::path& source) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = fs::path(home) / ".cache";
    else
        base = fs::temp_directory_path();
    // "game" and "./game" give the same absolute, normalised path and so the same hash, which lets
    // a later run find the earlier build.
    std::string tree = fs::absolute(source).lexically_normal().string();
    return base / "vesk-host" / ("source-" + engine::Sha256Hex(tree).substr(0, 16));
}

bool LiveReload::Pack() {
    // Taken before packing: a file written while the packer runs then still counts as changed at
    // the next Rebuild, instead of passing as built.
    TreeSnapshot tree = TreeSnapshot::Of(m_source);
    auto result = tools::PackContent(m_source.string(), m_packed.string());
    if (!result.ok) {
        m_report("[reload] the source does not build: " + result.error);
        return false;
    }
    m_built = std::move(tree);
    return true;
}

bool LiveReload::Watch() {
    m_watch = std::make_unique<SourceWatch>(m_source);
    if (!m_watch->error().empty()) {
        m_report("[reload] cannot watch " + m_source.string() + ": " + m_watch->error());
        m_watch.reset();
        return false;
    }
    m_hook =
        engine::PlayerLoop::AddHook(engine::LoopPhase::AfterDispatch, [this] { AfterFrame(); });
    m_report("[reload] watching " + m_source.string());
    return true;
}

void LiveReload::AfterFrame() {
    bool changed = m_watch->Poll();
    // Changes wait while a restart is under way: a second start-up scene loaded over the
    // first would leave two hosts. One that brings no host within its bound waits no more.
    if (m_restartFrames >= 0 && (LuaManager::Instance() || ++m_restartFrames > kRestartFrames)) {
        if (m_restartFrames > kRestartFrames)
            m_report("[reload] the restarted game has no host yet; changes are built again");
        m_restartFrames = -1;
    }
    // A change in frame N sets 0, frame N+1 counts 1 and N+2 counts 2, which reaches kQuietFrames;
    // another change starts over at 0. During a restart the count stands still, so the change is
    // kept for later.
    if (changed) {
        m_quietFrames = 0;
    } else if (m_quietFrames >= 0 && m_restartFrames < 0 && ++m_quietFrames >= kQuietFrames) {
        m_quietFrames = -1;
        Rebuild();
    }
}

void LiveReload::Rebuild() {
    TreeSnapshot tree = TreeSnapshot::Of(m_source);
    std::vector<std::string> changed = tree.ChangedSince(m_built);
    if (changed.empty())
        return;  // written again as it was, or only hidden files
    auto result = tools::PackContent(m_source.string(), m_packed.string());
    if (!result.ok) {
        m_report("[reload] changed: " + Joined(changed) +
                 "; it does not build, the game goes on: " + result.error);
        return;
    }
    // Moved on only after a successful build, so the files of a failed one are named again with
    // the next change.
    m_built = std::move(tree);
    m_report("[reload] changed: " + Joined(changed) + "; restarting");
    engine::ContentSystem* content = engine::ContentSystem::Current();
    if (content == nullptr)
        return;
    // The restart's loads wait for the catalog just written.
    content->Reopen();
    m_restartFrames = 0;
    if (LuaManager* host = LuaManager::Instance())
        host->RestartGame();
    else
        content->LoadScene(GameSession::kStartupScene, engine::LoadSceneMode::Single);
}

}  // namespace player
