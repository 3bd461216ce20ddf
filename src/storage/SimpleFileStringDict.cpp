#include "storage/SimpleFileStringDict.h"

#include "storage/DictFile.h"
#include "storage/DictReader.h"
#include "storage/DictWriter.h"
#include "storage/TextEncoding.h"

#include <climits>

std::unique_ptr<SimpleFileStringDict> SimpleFileStringDict::Create(const std::string& fileName) {
    std::unique_ptr<SimpleFileStringDict> dict(new SimpleFileStringDict());
    dict->Init(fileName);
    return dict;
}

bool SimpleFileStringDict::Init(const std::string& fileName) {
    BindFile(fileName);
    m_dataDict.clear();
    Deserialize();
    return true;
}

void SimpleFileStringDict::Deserialize() {
    if (!m_filePath)
        return;
    std::string bytes;
    if (DictFile::ReadAll(*m_filePath, bytes) != DictFile::ReadResult::Read)
        return;
    DictReader reader(bytes);
    try {
        m_formatVersion = reader.ReadInt32();
        while (!reader.AtEnd()) {
            std::string key =
                TextEncoding::Utf8WithReplacement(reader.ReadBytes(reader.ReadLength("key")));
            std::string value =
                TextEncoding::Utf8WithReplacement(reader.ReadBytes(reader.ReadLength("value")));
            m_dataDict.insert_or_assign(std::move(key), std::move(value));
        }
    } catch (const std::exception& e) {
        DictFile::Fail(DictFile::kParsePrefix, *m_filePath, e.what());
    }
}

void SimpleFileStringDict::Serialize() {
    if (!m_filePath)
        return;
    DictWriter writer(*m_filePath);
    if (!writer.isOpen())
        return;
    writer.WriteInt32(m_formatVersion);
    for (const auto& [key, value] : m_dataDict) {
        if (key.size() > INT32_MAX || value.size() > INT32_MAX) {
            writer.Abandon("an entry is too long for the file");
            return;
        }
        writer.WriteInt32(static_cast<int32_t>(key.size()));
        writer.WriteBytes(key);
        writer.WriteInt32(static_cast<int32_t>(value.size()));
        writer.WriteBytes(value);
    }
    writer.Close();
}

std::string SimpleFileStringDict::Get(std::string_view key) const {
    auto it = m_dataDict.find(key);
    return it == m_dataDict.end() ? std::string() : it->second;
}

void SimpleFileStringDict::Set(std::string_view key, std::string_view value) {
    m_dataDict.insert_or_assign(std::string(key), std::string(value));
}

void SimpleFileStringDict::Remove(std::string_view key) {
    auto it = m_dataDict.find(key);
    if (it == m_dataDict.end())
        return;
    m_dataDict.erase(it);
    Serialize();
}
