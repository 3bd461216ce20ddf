#include "storage/EncryptedDict.h"

#include "storage/DictFile.h"
#include "storage/DictReader.h"
#include "storage/DictWriter.h"
#include "storage/EncryptionHandler.h"

#include <climits>

std::unique_ptr<EncryptedDict> EncryptedDict::Create(const std::string& fileName) {
    std::unique_ptr<EncryptedDict> dict(new EncryptedDict());
    dict->Init(fileName);
    return dict;
}

bool EncryptedDict::Init(const std::string& fileName) {
    BindFile(fileName);
    m_dataDict.clear();
    Deserialize();
    return true;
}

void EncryptedDict::Deserialize() {
    if (!m_filePath)
        return;
    std::string bytes;
    if (DictFile::ReadAll(*m_filePath, bytes) != DictFile::ReadResult::Read)
        return;
    DictReader reader(bytes);
    try {
        m_formatVersion = reader.ReadInt32();
        while (!reader.AtEnd()) {
            int32_t key = reader.ReadInt32();
            int32_t valueLength = reader.ReadLength("value");
            m_dataDict.insert_or_assign(key, std::string(reader.ReadBytes(valueLength)));
        }
    } catch (const std::exception& e) {
        DictFile::Fail(DictFile::kParsePrefix, *m_filePath, e.what());
    }
}

void EncryptedDict::Serialize() {
    if (!m_filePath)
        return;
    DictWriter writer(*m_filePath);
    if (!writer.isOpen())
        return;
    writer.WriteInt32(m_formatVersion);
    for (const auto& [key, value] : m_dataDict) {
        if (value.empty())
            continue;
        if (value.size() > INT32_MAX) {
            writer.Abandon("an entry is too long for the file");
            return;
        }
        writer.WriteInt32(key);
        writer.WriteInt32(static_cast<int32_t>(value.size()));
        writer.WriteBytes(value);
    }
    writer.Close();
}

std::string EncryptedDict::GetEncodedCodes(int32_t key) const {
    auto it = m_dataDict.find(key);
    return it == m_dataDict.end() ? std::string() : it->second;
}

std::string EncryptedDict::Get(int32_t key) const {
    auto it = m_dataDict.find(key);
    if (it == m_dataDict.end() || it->second.empty())
        return "";
    return EncryptionHandler::Decrypt(it->second);
}

void EncryptedDict::Set(int32_t key, std::string_view value) {
    m_dataDict.insert_or_assign(key, EncryptionHandler::Encrypt(value));
}

void EncryptedDict::Remove(int32_t key) {
    if (m_dataDict.erase(key) > 0)
        Serialize();
}

void EncryptedDict::Clear() {
    m_dataDict.clear();
    Serialize();
}
