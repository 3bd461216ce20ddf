#pragma once

#include "storage/IEncryptedDictException.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The plain sister of EncryptedStringDict: the same file layout and failure handling, keys and
// values stored as UTF-8 with no cipher. Unlike the enciphered dictionaries it writes every
// entry, "" values (and an empty key) included, and a negative length in the file is a parse
// failure. Malformed UTF-8 read from a file becomes U+FFFD.
class SimpleFileStringDict : public IEncryptedDictException {
public:
    using Map = std::map<std::string, std::string, std::less<>>;
    static constexpr int32_t DATA_FORMAT_VERSION = 1;

    // Below the writable directory; a refused name keeps the dictionary in memory only.
    static std::unique_ptr<SimpleFileStringDict> Create(const std::string& fileName);

    void Serialize();
    void Deserialize();

    std::string Get(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    int32_t GetInteger(std::string_view key) const;
    void SetInteger(std::string_view key, int32_t value);
    int64_t GetLonglong(std::string_view key) const;
    void SetLonglong(std::string_view key, int64_t value);
    bool GetBool(std::string_view key) const;
    void SetBool(std::string_view key, bool value);
    bool IsEmpty() const { return m_dataDict.empty(); }
    // Saves only when an entry was removed.
    void Remove(std::string_view key);

    void ReadException() override;
    void ParseException() override;

    int32_t formatVersion() const { return m_formatVersion; }

protected:
    SimpleFileStringDict() = default;
    bool Init(const std::string& fileName);

private:
    int32_t m_formatVersion = DATA_FORMAT_VERSION;
    std::string m_fileName;
    Map m_dataDict;
    std::optional<std::string> m_filePath;  // none when the file name was refused
};
