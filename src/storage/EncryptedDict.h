#pragma once

#include "storage/FileBackedDict.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// 32-bit integer keys to enciphered string values, saved below the writable directory. Keys
// are stored as plain integers; values always go through EncryptionHandler.
//
// File: version word, then records of key, V, V cipher bytes (little-endian 32-bit integers).
// An entry whose stored value is "" is kept in memory but not written; a negative V is a
// parse failure. Failures and the save policy are those of EncryptedStringDict.
class EncryptedDict : public FileBackedDict {
public:
    using Map = std::map<int32_t, std::string>;
    static std::unique_ptr<EncryptedDict> Create(const std::string& fileName);

    void Serialize();
    void Deserialize();

    // The deciphered value; "" when absent, empty or damaged.
    std::string Get(int32_t key) const;
    // The stored cipher bytes, "" when absent.
    std::string GetEncodedCodes(int32_t key) const;
    void Set(int32_t key, std::string_view value);
    bool IsEmpty() const { return m_dataDict.empty(); }
    void Remove(int32_t key);
    void Clear();

protected:
    EncryptedDict() = default;
    bool Init(const std::string& fileName);

private:
    Map m_dataDict;
};
