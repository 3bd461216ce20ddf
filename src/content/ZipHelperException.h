#pragma once

#include <stdexcept>
#include <string>

// Why a pack or an unpack failed. The message is the text callers log as it is ("压缩文件不存在！",
// or the zip library's or the file system's own words with the path).
class ZipHelperException : public std::runtime_error {
public:
    enum class Kind {
        EmptyPath,     // no archive path was given
        FileNotFound,  // no archive at the path
        BadArchive,    // not a zip archive, or damaged
        UnsafeEntry,   // an entry that would be written outside the target, or a link
        TooLarge,      // more entries or unpacked bytes than the settings allow
        NoSpace,       // more unpacked bytes than the target's file system has free
        Io,            // reading or writing a file failed
    };

    ZipHelperException(Kind kind, const std::string& message)
        : std::runtime_error(message), m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
