#pragma once

#include <string>

// The account identifiers of the outside services for the running build, from the settings
// ("sdk.*"). The WeChat entry is chosen by channel and the Shanyan pair by the test channel
// 904; the channel is asked on every call. The app secret and the Shanyan key are secrets:
// they are handed to whoever asks (the scripts may) and never logged.
class AppConfig {
public:
    static std::string GetWechatAppId();
    static std::string GetWechatAppSecret();
    static std::string GetShanyanAppId();
    static std::string GetShanyanAppKey();
    static std::string GetAiHelpAppKey();
    static std::string GetAiHelpDomain();
    static std::string GetAiHelpAppId();
    static std::string GetBuglyAppId(bool testMode);
};
