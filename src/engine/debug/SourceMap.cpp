/*
 * Translates between source file paths and the chunk names Lua reports, by string work alone,
 * without touching the disk. ChunkOfPath goes from path to chunk name. PathOfModule goes back for
 * modules, once ChunkOfSource has taken off the leading mark.
 */
#include "engine/debug/SourceMap.h"

#include <algorithm>

namespace engine::debug {

namespace {
constexpr std::string_view kScriptFolder = "Lua/";
constexpr std::string_view kScriptExtension = ".lua";
}  // namespace

std::string ChunkOfPath(std::string_view path) {
    std::string normal(path);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    std::string_view view(normal);
    // The last Lua folder in the path wins, and a relative path may begin with it:
    // "C:\g\Lua\game\core\Log.lua" gives "game.core.Log".
    size_t folder = view.rfind("/" + std::string(kScriptFolder));
    if (folder != std::string_view::npos || view.starts_with(kScriptFolder)) {
        std::string_view module =
            view.substr(folder == std::string_view::npos ? kScriptFolder.size()
                                                         : folder + 1 + kScriptFolder.size());
        if (module.ends_with(kScriptExtension)) {
            std::string name(module.substr(0, module.size() - kScriptExtension.size()));
            std::replace(name.begin(), name.end(), '/', '.');
            return name;
        }
    }
    std::string_view file =
        view.substr(view.rfind('/') == std::string_view::npos ? 0 : view.rfind('/') + 1);
    // Drops one extension, so "LuaEntry.lua.txt" becomes "LuaEntry.lua"; a name whose only dot
    // comes first stays whole.
    size_t dot = file.rfind('.');
    return std::string(dot != std::string_view::npos && dot > 0 ? file.substr(0, dot) : file);
}

std::string_view ChunkOfSource(std::string_view source) {
    if (source.starts_with("@") || source.starts_with("="))
        source.remove_prefix(1);
    return source;
}

std::string PathOfModule(std::string_view source, std::string_view sourceRoot) {
    if (!source.starts_with("@"))
        return {};
    std::string_view chunk = ChunkOfSource(source);
    // A slash or a .lua ending rules out a module name, so "@LuaEntry.lua" gets an empty path.
    if (chunk.empty() || chunk.find('/') != std::string_view::npos ||
        chunk.ends_with(kScriptExtension))
        return {};
    std::string path(chunk);
    std::replace(path.begin(), path.end(), '.', '/');
    path = std::string(kScriptFolder) + path + std::string(kScriptExtension);
    if (sourceRoot.empty())
        return path;
    std::string root(sourceRoot);
    if (!root.ends_with("/"))
        root += "/";
    return root + path;
}

}  // namespace engine::debug
