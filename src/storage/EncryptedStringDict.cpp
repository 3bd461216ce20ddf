#include "storage/EncryptedStringDict.h"

#include "storage/DictFile.h"
#include "storage/DictReader.h"
#include "storage/DictWriter.h"
#include "storage/EncryptionHandler.h"
#include "storage/TextEncoding.h"

#include <climits>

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
    if (!m_filePath)
        return;
    std::string bytes;
    if (DictFile::ReadAll(*m_filePath, bytes) != DictFile::ReadResult::Read)
        return;
    // The file's bytes become the entries' own buffer, so keys and values are not copied.
    Map& entries = *m_dataDict;
    size_t start = entries.AppendBuffer(std::move(bytes));
    DictReader reader(entries.buffer(), start);
    try {
        m_formatVersion = reader.ReadInt32();
        while (!reader.AtEnd()) {
            size_t recordStart = reader.position();
            int32_t keyLength = reader.ReadLength("key");
            if (keyLength == 0)
                throw std::runtime_error("empty key at offset " + std::to_string(recordStart));
            DictEntries::Slice key{reader.Skip(keyLength), static_cast<size_t>(keyLength)};
            // A value length of 0 or below stands for "" and has no bytes.
            int32_t valueLength = reader.ReadInt32();
            DictEntries::Slice value;
            if (valueLength > 0)
                value = {reader.Skip(valueLength), static_cast<size_t>(valueLength)};
            entries.Put(FromFileBytes(key), FromFileBytes(value));
        }
    } catch (const std::exception& e) {
        DictFile::Fail(DictFile::kParsePrefix, *m_filePath, e.what());
    }
}

void EncryptedStringDict::Serialize() {
    if (!m_filePath)
        return;
    DictWriter writer(*m_filePath);
    if (!writer.isOpen())
        return;
    writer.WriteInt32(m_formatVersion);
    bool tooLong = false;
    m_dataDict->ForEach([&](std::string_view key, std::string_view value) {
        if (key.empty() || value.empty() || tooLong)
            return;  // nothing to store, as before
        if (key.size() > INT32_MAX || value.size() > INT32_MAX) {
            tooLong = true;
            return;
        }
        writer.WriteInt32(static_cast<int32_t>(key.size()));
        writer.WriteBytes(key);
        writer.WriteInt32(static_cast<int32_t>(value.size()));
        writer.WriteBytes(value);
    });
    if (tooLong) {
        writer.Abandon("an entry is too long for the file");
        return;
    }
    writer.Close();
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
