#include "storage/EncryptedStringDict.h"

#include "storage/DictReader.h"
#include "storage/DictWriter.h"
#include "storage/EncryptionHandler.h"
#include "storage/TextEncoding.h"

#include <stdexcept>

std::unique_ptr<EncryptedStringDict> EncryptedStringDict::Create(const std::string& fileName,
                                                                 bool encrypt) {
    std::unique_ptr<EncryptedStringDict> dict(new EncryptedStringDict());
    dict->Init(fileName, encrypt);
    return dict;
}

bool EncryptedStringDict::Init(const std::string& fileName, bool encrypt) {
    BindFile(fileName);
    m_dataDict = std::make_shared<Map>();
    m_bNeedEncrypt = encrypt;
    Deserialize();
    return true;
}

DictEntries::Slice EncryptedStringDict::FromFileBytes(DictEntries::Slice bytes) const {
    if (m_bNeedEncrypt)
        return bytes;
    std::string_view text = m_dataDict->View(bytes);
    if (TextEncoding::IsValidUtf8(text))
        return bytes;
    return m_dataDict->Keep(TextEncoding::Latin1ToUtf8(text));
}

void EncryptedStringDict::Deserialize() {
    std::string bytes;
    if (!ReadFileBytes(bytes))
        return;
    // The file's bytes become the entries' own buffer, so keys and values are not copied.
    Map& entries = *m_dataDict;
    size_t start = entries.AppendBuffer(std::move(bytes));
    DictReader reader(entries.buffer(), start);
    ReadRecords(reader, [this, &entries](DictReader& record) {
        size_t recordStart = record.position();
        int32_t keyLength = record.ReadLength("key");
        if (keyLength == 0)
            throw std::runtime_error("empty key at offset " + std::to_string(recordStart));
        DictEntries::Slice key{record.Skip(keyLength), static_cast<size_t>(keyLength)};
        // A value length of 0 or below stands for "" and has no bytes.
        int32_t valueLength = record.ReadInt32();
        DictEntries::Slice value;
        if (valueLength > 0)
            value = {record.Skip(valueLength), static_cast<size_t>(valueLength)};
        entries.Put(FromFileBytes(key), FromFileBytes(value));
    });
}

void EncryptedStringDict::Serialize() {
    WriteFile([this](DictWriter& writer) {
        bool fits = true;
        m_dataDict->ForEach([&](std::string_view key, std::string_view value) {
            if (key.empty() || value.empty() || !fits)
                return;  // nothing to store, as before
            fits = writer.WriteSized(key) && writer.WriteSized(value);
        });
        return fits;
    });
}

std::string EncryptedStringDict::StoredKey(std::string_view key) const {
    return m_bNeedEncrypt ? EncryptionHandler::Encrypt(key) : std::string(key);
}

std::string EncryptedStringDict::Get(std::string_view key) const {
    auto value = m_dataDict->Find(StoredKey(key));
    if (!value)
        return "";
    return m_bNeedEncrypt ? EncryptionHandler::Decrypt(*value) : std::string(*value);
}

void EncryptedStringDict::Set(std::string_view key, std::string_view value) {
    if (m_bNeedEncrypt) {
        m_dataDict->Set(EncryptionHandler::Encrypt(key), EncryptionHandler::Encrypt(value));
    } else {
        m_dataDict->Set(key, value);
    }
}

void EncryptedStringDict::Remove(std::string_view key) {
    if (m_dataDict->Erase(StoredKey(key)))
        Serialize();
}

void EncryptedStringDict::Clear() {
    m_dataDict->Clear();
    Serialize();
}

void EncryptedStringDict::CopyFromDataIfNotEmpty(EncryptedStringDict& dict) {
    if (dict.IsEmpty())
        return;
    m_dataDict = dict.m_dataDict;
    Serialize();
}

std::vector<std::string> EncryptedStringDict::GetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_dataDict->size());
    m_dataDict->ForEach([&](std::string_view key, std::string_view) {
        keys.push_back(m_bNeedEncrypt ? EncryptionHandler::Decrypt(key) : std::string(key));
    });
    return keys;
}
