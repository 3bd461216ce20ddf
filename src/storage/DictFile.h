#pragma once

#include <string>
#include <string_view>

// The file side that the three dictionaries share. A dictionary file is a 32-bit little-endian
// version word followed by records up to the end of the file. A failure logs one error line,
// prefix + path + " exception: " + message, and is never reported to the caller; a file that
// cannot be read or parsed is moved aside, a failed save leaves the file as it was.
class DictFile {
public:
    enum class ReadResult { Missing, Read, Failed };

    // The whole file at path into bytes. Missing when no file is there (a directory counts as
    // none); Failed after a file that could not be read was moved aside. Throws
    // std::system_error when access to the file is denied, which leaves the file alone.
    static ReadResult ReadAll(const std::string& path, std::string& bytes);
    // A file whose content cannot be used: moved aside, and the failure logged.
    static void Damaged(std::string_view prefix, const std::string& path, std::string_view message);
    static void LogFailure(std::string_view prefix, const std::string& path,
                           std::string_view message);
    // Access denied is the caller's to see: a file we merely may not read or replace is left
    // alone. Every other failure is an I/O failure of the file.
    static bool IsAccessDenied(int error);

    static constexpr std::string_view kReadPrefix = "read file ";
    static constexpr std::string_view kParsePrefix = "parse file ";
};
