#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the storage classes keep their files: below the writable directory, the platform's
// data directory (what the host's PathHelper::GetWritablePath() also answers; storage sits
// below the host, so it asks the platform service itself).
class StoragePaths {
public:
    // The writable directory with exactly one trailing "/".
    static std::string WritableDirectory();

    // The writable directory + fileName. A name that could reach outside that directory (empty,
    // absolute, a drive letter, a NUL, or ".." parts that climb out, "\" counting as "/") is
    // refused: an error is logged and nullopt returned.
    static std::optional<std::string> ResolveInWritableDirectory(std::string_view fileName);
};
