#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the dictionaries keep their files: below the writable directory. Stands in for the
// host's PathHelper::GetWritablePath() (engine::Application::persistentDataPath() + "/" on the
// desktop) until that arrives.
class StoragePaths {
public:
    // The writable directory + fileName. A name that could reach outside that directory (empty,
    // absolute, a drive letter, a NUL, or ".." parts that climb out, "\" counting as "/") is
    // refused: an error is logged and nullopt returned.
    static std::optional<std::string> ResolveInWritableDirectory(std::string_view fileName);
};
