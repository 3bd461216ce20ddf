#pragma once

#include "engine/net/DecodedImage.h"
#include "engine/net/HttpHeaders.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// How a request ended. Callers mostly ask ok(); the kinds tell "the server said no" from "no
// answer came".
enum class HttpResult {
    Success,       // an answer with a status below 400 (or a local file read)
    NetworkError,  // no answer: refused, unknown host, TLS failure, time-out, unreadable file
    HttpError,     // the server answered with a status of 400 or above
    DataError,     // the answer came but could not be kept: too large, download file, image
};

const char* HttpResultName(HttpResult result);

struct HttpResponse {
    HttpResult result = HttpResult::NetworkError;
    // The final answer's status (after redirects); 0 when none came, and for file:// reads.
    long status = 0;
    HttpHeaders headers;
    // The body bytes (binary safe); empty when they went to HttpRequest::downloadFile.
    std::string body;
    // Body bytes received, also those written to the download file.
    int64_t bytesReceived = 0;
    // What went wrong, for the log; empty on success.
    std::string error;
    // The request's time-out or its stall time-out ran out.
    bool timedOut = false;
    // Seconds from Send until the request ended (the last byte in, its files closed). The
    // owner hears of it at the next frame's start, so this is the transfer's own time, which
    // the frame rate does not round.
    double elapsedSeconds = 0;
    // The decoded picture of an image request that succeeded.
    std::shared_ptr<const DecodedImage> image;

    bool ok() const { return result == HttpResult::Success; }
    std::string_view text() const { return body; }
};

}  // namespace engine
