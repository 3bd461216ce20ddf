#include "host/VersionCheck.h"

#include "engine/core/Settings.h"
#include "host/LuaManager.h"
#include "platform/PlatformInterface.h"

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

std::string GatewayUrl(const char* key, std::string_view scheme) {
    const auto& settings = engine::Settings::Instance();
    std::string base = settings.GetString(key);
    if (!base.starts_with(scheme))
        throw engine::SettingsError(
            fmt::format("{}: {}: the gateway must be an {} address", settings.file(), key, scheme));
    while (base.ends_with('/'))
        base.pop_back();
    return base + VersionCheck::kPath;
}

// The member `name` of an object, or null.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
    return object.HasMember(name) ? &object[name] : nullptr;
}

}  // namespace

engine::HttpRequest VersionCheck::MakeRequest(PlatformInterface& platform) {
    std::string url = platform.GetChannel() == kBetaChannel
                          ? GatewayUrl("hosts.gatewayBeta", "http://")
                          : GatewayUrl("hosts.gatewayProduction", "https://");
    double timeout = engine::Settings::Instance().GetDouble("gateway.timeoutSeconds");
    if (!(timeout > 0))
        throw engine::SettingsError(fmt::format("{}: gateway.timeoutSeconds must be above 0",
                                                engine::Settings::Instance().file()));
    return engine::HttpRequest::Post(std::move(url), Body(platform.GetOSVersion()))
        .WithHeader("Content-Type", "application/json; charset=utf-8")
        .WithHeader("Quandrel-Client", ClientIdentity(platform))
        .WithTimeout(timeout)
        .WithMaxBodyBytes(kMaxAnswerBytes);
}

std::string VersionCheck::Body(std::string_view osVersion) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("cmd");
    writer.String("upgradeClient");
    writer.Key("data");
    writer.StartObject();
    writer.Key("systemVersion");
    writer.String(osVersion.data(), static_cast<rapidjson::SizeType>(osVersion.size()));
    writer.EndObject();
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

std::string VersionCheck::ClientIdentity(PlatformInterface& platform) {
    return fmt::format(
        "ver({0});game({1}#C{2}#{3}#adr);device({4}#{5}#stock#{6});system(CN#46007#zh)", "1.0",
        "vesk", platform.GetChannel(), LuaManager::CLIENT_VERSION, platform.GetOSName(),
        platform.GetDeviceModel(), platform.GetOSVersion());
}

std::optional<VersionCheck::Answer> VersionCheck::ReadAnswer(std::string_view body) {
    rapidjson::Document document;
    // Iterative: a hostile answer nested deep cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject())
        return std::nullopt;
    Answer answer;
    const rapidjson::Value* data = Member(document, "data");
    if (data == nullptr || !data->IsObject())
        return answer;
    const rapidjson::Value* newVersion = Member(*data, "newVersion");
    // Only the number 1 asks for a new build; the text "1" or true do not.
    answer.newVersionRequired =
        newVersion != nullptr && newVersion->IsNumber() && newVersion->GetDouble() == 1.0;
    const rapidjson::Value* url = Member(*data, "ipaUrl");
    if (url == nullptr)
        return answer;
    if (url->IsString()) {
        answer.ipaUrl.assign(url->GetString(), url->GetStringLength());
    } else if (url->IsNumber() || url->IsBool()) {
        // A scalar as its JSON text; an object or a list is no address at all.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        url->Accept(writer);
        answer.ipaUrl.assign(buffer.GetString(), buffer.GetSize());
    }
    return answer;
}
