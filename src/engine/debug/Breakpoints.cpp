#include "engine/debug/Breakpoints.h"

#include "engine/debug/SourceMap.h"

namespace engine::debug {

const Breakpoints::Lines& Breakpoints::Set(const std::string& path,
                                           const std::vector<std::pair<int, std::string>>& points) {
    static const Lines kNone;
    std::string chunk = ChunkOfPath(path);
    m_paths[chunk] = path;
    m_lastSource.clear();  // the cached lines may be the ones replaced
    m_lastLines = nullptr;
    if (points.empty()) {
        m_byChunk.erase(chunk);
        return kNone;
    }
    Lines& lines = m_byChunk[chunk];
    lines.clear();
    for (const auto& [line, condition] : points)
        lines[line] = {m_nextId++, condition};
    return lines;
}

const Breakpoints::Point* Breakpoints::Find(const char* source, int line) {
    if (m_lastSource != source) {
        m_lastSource = source;
        auto it = m_byChunk.find(std::string(ChunkOfSource(source)));
        m_lastLines = it == m_byChunk.end() ? nullptr : &it->second;
    }
    if (!m_lastLines)
        return nullptr;
    auto point = m_lastLines->find(line);
    return point == m_lastLines->end() ? nullptr : &point->second;
}

std::string Breakpoints::PathOf(std::string_view chunk) const {
    auto it = m_paths.find(chunk);
    return it == m_paths.end() ? std::string() : it->second;
}

void Breakpoints::Clear() {
    m_byChunk.clear();
    m_lastSource.clear();
    m_lastLines = nullptr;
}

}  // namespace engine::debug
