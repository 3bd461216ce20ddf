#include "storage/StoragePaths.h"

#include "engine/core/Log.h"
#include "platform/PlatformInterface.h"

namespace {

// Why the name is refused, or nullptr when it stays inside the directory.
const char* Refusal(std::string_view name) {
    if (name.empty())
        return "the name is empty";
    if (name.find('\0') != std::string_view::npos)
        return "the name holds a NUL character";
    std::string normal(name);
    for (char& c : normal) {
        if (c == '\\')
            c = '/';
    }
    if (normal.front() == '/')
        return "the name is an absolute path";
    if (normal.size() >= 2 && normal[1] == ':')
        return "the name starts with a drive";
    int depth = 0;
    size_t start = 0;
    while (start <= normal.size()) {
        size_t slash = normal.find('/', start);
        size_t end = slash == std::string::npos ? normal.size() : slash;
        std::string_view part(normal.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0)
                return "the name leads outside the writable directory";
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (depth == 0)
        return "the name does not name a file";
    return nullptr;
}

}  // namespace

std::optional<std::string> StoragePaths::ResolveInWritableDirectory(std::string_view fileName) {
    if (const char* why = Refusal(fileName)) {
        engine::Log::Error("refused storage file name \"" + std::string(fileName) + "\": " + why);
        return std::nullopt;
    }
    return WritableDirectory() + std::string(fileName);
}

std::string StoragePaths::WritableDirectory() {
    return PlatformInterface::Instance().GetDataPath() + "/";
}
