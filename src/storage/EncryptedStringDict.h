#pragma once

#include "storage/DictEntries.h"
#include "storage/FileBackedDict.h"
#include "storage/TypedStringValues.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A string-to-string dictionary kept in memory and saved to a small file below the writable
// directory, for the scripts' local game data. With encryption on, every key and value is
// enciphered with EncryptionHandler before it is stored, in the map and in the file alike.
//
// File: version word, then records of K, K key bytes, V, V value bytes (little-endian 32-bit
// integers). Strings are UTF-8 in memory; cipher text is a byte string, stored byte for byte.
// With encryption off the key and value bytes are UTF-8 as well, so every text reads back as it
// was set; bytes that are not UTF-8 (files that kept one Latin-1 byte per character) are read
// as Latin-1, so such files stay readable.
//
// Set* change only the map; Serialize saves. Remove (when it removed something), Clear and
// CopyFromDataIfNotEmpty save at once. Failures log "read file " / "parse file " + path +
// " exception: " + message and are never reported: a file that cannot be loaded is moved
// aside, a failed save leaves the old file whole. Only a file we may not access at all throws
// std::system_error, and is left in place.
class EncryptedStringDict : public FileBackedDict, public TypedStringValues<EncryptedStringDict> {
public:
    // Entries exactly as stored: enciphered key to enciphered value with encryption on.
    using Map = DictEntries;
    // A dictionary over fileName (relative to the writable directory), already loaded. A name
    // that would lead outside the directory is refused with an error line: the dictionary
    // then works in memory only and never touches the file system.
    static std::unique_ptr<EncryptedStringDict> Create(const std::string& fileName, bool encrypt);

    void Serialize();
    void Deserialize();

    // The value, or "" when the key is absent (or its stored cipher text is damaged).
    std::string Get(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    bool IsEmpty() const { return m_dataDict->empty(); }
    void Remove(std::string_view key);
    void Clear();
    // Takes dict's map itself (not a copy) unless dict is empty, and saves it to this file.
    // From then on an entry set through either dictionary is seen by both.
    void CopyFromDataIfNotEmpty(EncryptedStringDict& dict);
    std::vector<std::string> GetKeys() const;
    // Whether keys and values are enciphered (set once, at creation).
    bool needEncrypt() const { return m_bNeedEncrypt; }

protected:
    EncryptedStringDict() = default;
    bool Init(const std::string& fileName, bool encrypt);

private:
    std::string StoredKey(std::string_view key) const;
    DictEntries::Slice FromFileBytes(DictEntries::Slice bytes) const;

    std::shared_ptr<Map> m_dataDict = std::make_shared<Map>();
    bool m_bNeedEncrypt = true;
};
