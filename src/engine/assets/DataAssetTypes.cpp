#include "engine/assets/DataAssetTypes.h"

#include <fmt/format.h>

#include <map>
#include <typeindex>

namespace engine {

namespace {

std::map<std::string, DataAssetTypes::Reader, std::less<>>& Readers() {
    static std::map<std::string, DataAssetTypes::Reader, std::less<>> readers;
    return readers;
}

std::map<std::type_index, std::string>& ClassNames() {
    static std::map<std::type_index, std::string> names;
    return names;
}

}  // namespace

void DataAssetTypes::Add(std::string className, std::type_index type, Reader reader) {
    ClassNames()[type] = className;
    Readers()[std::move(className)] = std::move(reader);
}

std::string DataAssetTypes::NameOf(std::type_index type) {
    auto it = ClassNames().find(type);
    return it == ClassNames().end() ? "DataAsset" : it->second;
}

bool DataAssetTypes::IsRegistered(std::string_view className) {
    return Readers().find(className) != Readers().end();
}

std::vector<std::string> DataAssetTypes::Names() {
    std::vector<std::string> names;
    names.reserve(Readers().size());
    for (const auto& [name, reader] : Readers())
        names.push_back(name);
    return names;
}

std::unique_ptr<DataAsset> DataAssetTypes::Read(const rapidjson::Value& document,
                                                ReadContext& context, std::string name) {
    if (!document.IsObject())
        context.Fail("a data table must be a JSON object");
    auto className = document.FindMember("class");
    if (className == document.MemberEnd() || !className->value.IsString())
        context.Fail("a data table needs \"class\": the name of its table class");
    std::string_view classText(className->value.GetString(), className->value.GetStringLength());
    auto reader = Readers().find(classText);
    if (reader == Readers().end())
        context.Fail(fmt::format("unknown data table class '{}'", classText));
    for (const auto& member : document.GetObject()) {
        std::string_view key(member.name.GetString(), member.name.GetStringLength());
        if (key != "class" && key != "fields") {
            auto memberScope = context.Enter(key);
            context.UnknownMember("data table", key, "unknown member of a data table");
        }
    }
    static const rapidjson::Value kNoFields(rapidjson::kObjectType);
    auto fields = document.FindMember("fields");
    auto scope = context.Enter("fields");
    auto table =
        reader->second(fields == document.MemberEnd() ? kNoFields : fields->value, context);
    table->SetName(std::move(name));
    table->m_className = std::string(classText);
    return table;
}

}  // namespace engine
