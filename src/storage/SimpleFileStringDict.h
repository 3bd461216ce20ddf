#pragma once

#include "storage/FileBackedDict.h"
#include "storage/TypedStringValues.h"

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
class SimpleFileStringDict : public FileBackedDict, public TypedStringValues<SimpleFileStringDict> {
public:
    using Map = std::map<std::string, std::string, std::less<>>;
    // Below the writable directory; a refused name keeps the dictionary in memory only.
    static std::unique_ptr<SimpleFileStringDict> Create(const std::string& fileName);

    void Serialize();
    void Deserialize();

    std::string Get(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    bool IsEmpty() const { return m_dataDict.empty(); }
    // Saves only when an entry was removed.
    void Remove(std::string_view key);

protected:
    SimpleFileStringDict() = default;
    bool Init(const std::string& fileName);

private:
    Map m_dataDict;
};
