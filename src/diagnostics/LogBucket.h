#pragma once

#include "engine/net/HttpRequest.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Where the logs go: the bucket's base address and how to reach it, from the settings.
//   logs.maxDayFileBytes  the most a day's file keeps
//   logs.maxConfigBytes   the most of a user's configuration file taken
//   logs.authHeader       "Name: value" sent with every bucket request, or "" for none; a
//                         presigned base address (hosts.logBucket with a query) works as well
// Neither the header nor the address is ever logged: either may carry a credential.
struct LogBucket {
    std::string baseUrl;
    std::string headerName, headerValue;
    size_t maxDayFileBytes = size_t{1} << 20;
    uint64_t maxConfigBytes = uint64_t{64} << 10;

    // The settings of this process; a setting that is missing or wrong keeps its default and
    // is said once.
    static LogBucket Configured();

    // `base` joined with the user's folder and `name`: "/" between them, the user id
    // percent-encoded so that it stays one path segment, and the base's query (a presigned
    // address's signature) kept at the end.
    static std::string Address(const std::string& base, const std::string& userId,
                               const std::string& name);
    static std::string PercentEncode(const std::string& text);

    // The request with the configured credentials.
    engine::HttpRequest Authorized(engine::HttpRequest request) const;
};
