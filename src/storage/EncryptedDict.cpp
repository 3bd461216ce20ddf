#include "storage/EncryptedDict.h"

#include "storage/DictReader.h"
#include "storage/DictWriter.h"
#include "storage/EncryptionHandler.h"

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
    std::string bytes;
    if (!ReadFileBytes(bytes))
        return;
    DictReader reader(bytes);
    ReadRecords(reader, [this](DictReader& record) {
        int32_t key = record.ReadInt32();
        int32_t valueLength = record.ReadLength("value");
        m_dataDict.insert_or_assign(key, std::string(record.ReadBytes(valueLength)));
    });
}

void EncryptedDict::Serialize() {
    WriteFile([this](DictWriter& writer) {
        for (const auto& [key, value] : m_dataDict) {
            if (value.empty())
                continue;
            writer.WriteInt32(key);
            if (!writer.WriteSized(value))
                return false;
        }
        return true;
    });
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
