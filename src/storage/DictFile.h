#pragma once

#include <string>
#include <string_view>

// The file side that the three dictionaries share. A dictionary file is a 32-bit little-endian
// version word followed by records up to the end of the file; a failure deletes the file and
// logs one error line, and is never reported to the caller.
class DictFile {
public:
    enum class ReadResult { Missing, Read, Failed };

    // The whole file at path into bytes. Missing when no file is there; Failed after the
    // failure path ran. Throws std::system_error when access to the file is denied, which
    // leaves the file alone.
    static ReadResult ReadAll(const std::string& path, std::string& bytes);
    // Deletes the file and logs prefix + path + " exception: " + message.
    static void Fail(std::string_view prefix, const std::string& path, std::string_view message);
    // Access denied is the caller's to see: a file we merely may not read is never deleted.
    // Every other open failure is an I/O failure of the file.
    static bool IsAccessDenied(int error);

    static constexpr std::string_view kReadPrefix = "read file ";
    static constexpr std::string_view kParsePrefix = "parse file ";
};
