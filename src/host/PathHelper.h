#pragma once

#include <string>

// Where the host writes its files.
class PathHelper {
public:
    // The platform's data directory followed by exactly one "/": callers append relative names
    // ("update.apk", "Lua/").
    static std::string GetWritablePath();
};
