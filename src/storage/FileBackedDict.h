#pragma once

#include "storage/IEncryptedDictException.h"

#include <cstdint>
#include <optional>
#include <string>

// What the three file-backed dictionaries share: the file they live in (below the writable
// directory), the format version word read from it and written back, and deleting that file
// when it turns out to be bad.
class FileBackedDict : public IEncryptedDictException {
public:
    static constexpr int32_t DATA_FORMAT_VERSION = 1;

    int32_t formatVersion() const { return m_formatVersion; }

    void ReadException() override;
    void ParseException() override;

protected:
    // Names the dictionary's file and starts the version afresh. A name that would lead outside
    // the writable directory is refused (an error line): the dictionary then has no file.
    void BindFile(const std::string& fileName);

    int32_t m_formatVersion = DATA_FORMAT_VERSION;
    std::string m_fileName;
    std::optional<std::string> m_filePath;  // none when the file name was refused
};
