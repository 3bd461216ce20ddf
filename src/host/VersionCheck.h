#pragma once

#include "engine/net/HttpRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class PlatformInterface;

// The gateway's version check: the request that asks whether this client build may still be
// used, and what the host reads of the answer.
class VersionCheck {
public:
    static constexpr const char* kPath = "/gateway/?cmd=upgradeClient";
    // Builds of this channel ask the beta gateway, over plain HTTP; every other build asks the
    // production gateway over HTTPS.
    static constexpr int32_t kBetaChannel = 904;
    // A gateway answer is a few fields; anything larger is not one.
    static constexpr uint64_t kMaxAnswerBytes = 64 * 1024;

    // The request for this device: POST to the gateway of its channel (the settings
    // hosts.gatewayProduction, an https address, and hosts.gatewayBeta, an http one), with the
    // JSON body, the content type, the client identity header and the time-out of the setting
    // gateway.timeoutSeconds. Throws engine::SettingsError when a setting is missing or names
    // a gateway of the other scheme: the production check never goes out unencrypted.
    static engine::HttpRequest MakeRequest(PlatformInterface& platform);
    // {"cmd":"upgradeClient","data":{"systemVersion":"<osVersion>"}}, without spaces.
    static std::string Body(std::string_view osVersion);
    // The value of the header "Quandrel-Client".
    static std::string ClientIdentity(PlatformInterface& platform);

    struct Answer {
        // "data"."newVersion" is the number 1: this build may no longer be used.
        bool newVersionRequired = false;
        // "data"."ipaUrl" as text ("" when absent).
        std::string ipaUrl;
    };
    // What the gateway's answer says; nothing when the body is not a JSON object.
    static std::optional<Answer> ReadAnswer(std::string_view body);
};
