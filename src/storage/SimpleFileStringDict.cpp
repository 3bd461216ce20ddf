#include "storage/SimpleFileStringDict.h"

#include "storage/DictReader.h"
#include "storage/DictWriter.h"
#include "storage/TextEncoding.h"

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
    std::string bytes;
    if (!ReadFileBytes(bytes))
        return;
    DictReader reader(bytes);
    ReadRecords(reader, [this](DictReader& record) {
        std::string key =
            TextEncoding::Utf8WithReplacement(record.ReadBytes(record.ReadLength("key")));
        std::string value =
            TextEncoding::Utf8WithReplacement(record.ReadBytes(record.ReadLength("value")));
        m_dataDict.insert_or_assign(std::move(key), std::move(value));
    });
}

void SimpleFileStringDict::Serialize() {
    WriteFile([this](DictWriter& writer) {
        for (const auto& [key, value] : m_dataDict) {
            if (!writer.WriteSized(key) || !writer.WriteSized(value))
                return false;
        }
        return true;
    });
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
