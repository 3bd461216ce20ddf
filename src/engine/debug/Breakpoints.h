#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::debug {

// The line breakpoints a client set, by the chunk their file runs under, and the paths it named
// the files by. Find is what the line hook asks on every line while any is set, so it keeps
// the last chunk it looked up.
class Breakpoints {
public:
    struct Point {
        int id;
        std::string condition;
    };
    using Lines = std::map<int, Point>;

    // Replaces the file's breakpoints with these (line, condition) pairs; the set it keeps.
    const Lines& Set(const std::string& path,
                     const std::vector<std::pair<int, std::string>>& points);
    // The breakpoint at `line` of the chunk Lua names `source` ("@game.Demo"), or null.
    const Point* Find(const char* source, int line);
    // The path the client named a chunk's file by, or empty.
    std::string PathOf(std::string_view chunk) const;

    bool empty() const { return m_byChunk.empty(); }
    void Clear();

private:
    std::map<std::string, Lines> m_byChunk;
    std::map<std::string, std::string, std::less<>> m_paths;
    int m_nextId = 1;
    std::string m_lastSource;
    const Lines* m_lastLines = nullptr;
};

}  // namespace engine::debug
