#pragma once

#include "engine/core/Log.h"

#include <string>
#include <utility>

// One captured log entry: the local date it was captured on (yyyy-MM-dd, which names its day's
// file), the finished line and the entry's kind.
struct LogData {
    LogData(std::string time, std::string message, engine::LogType kind)
        : CurTime(std::move(time)), Message(std::move(message)), LogTp(kind) {}

    std::string CurTime;
    std::string Message;
    engine::LogType LogTp;
};
