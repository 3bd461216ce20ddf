#pragma once

#include "platform/IBuglyAgent.h"

// The agent where no Android side exists: it drops everything.
class BuglyAgent : public IBuglyAgent {
public:
    // The single agent, made on first use and kept until the process ends: the Android one
    // when this process has an Android side.
    static IBuglyAgent& Instance();

    void Init(const std::string&, bool, int32_t) override {}
    void SetUserId(const std::string&) override {}
    void SetAppChannel(const std::string&) override {}
    void SetAppVersion(const std::string&) override {}
    void Log(int32_t, const std::string&, const std::string&) override {}

private:
    static IBuglyAgent* _instance;
};
