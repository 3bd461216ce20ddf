#pragma once

#include "engine/net/HttpHeaders.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class HttpMethod { Get, Post, Put };

// Bytes first..last of a resource, both included; last < 0 means "to the end".
struct ByteRange {
    int64_t first = 0;
    int64_t last = -1;
};

// What to ask for. A plain value: build it, then hand it to HttpClient::Send.
//   auto request = HttpRequest::Post(url, body)
//                      .WithHeader("Content-Type", "application/json; charset=utf-8")
//                      .WithTimeout(8);
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    // http://, https:// or file:// (a local file, read through the same path).
    std::string url;
    HttpHeaders headers;
    // The raw body of a POST or PUT...
    std::string body;
    // ...or, when set, the file whose bytes are the body (read while sending, never whole).
    std::string bodyFile;
    // Sent as the "Range" header; a "Range" given in `headers` works as well.
    std::optional<ByteRange> range;
    // Seconds for the whole request, connection included; 0 waits as long as it takes.
    double timeoutSeconds = 0;
    // Seconds without a byte in either direction after which the request fails as timed out:
    // a server that stops sending, or sends less than its Content-Length and then waits.
    // 0: the setting "http.stallSeconds".
    double stallSeconds = 0;
    // The most body bytes taken; a longer answer ends the request as a DataError before more
    // is kept. Unset: the setting "http.maxBodyBytes" for a body kept in memory, no limit for
    // one written to `downloadFile`.
    std::optional<uint64_t> maxBodyBytes;
    // When set, a successful answer's body goes to this file as it arrives instead of into
    // HttpResponse::body; an error answer's body still lands in memory. The file is created
    // anew unless `appendToFile` is set.
    std::string downloadFile;
    bool appendToFile = false;
    // Decode the body as an image (PNG, JPEG) into HttpResponse::image.
    bool decodeImage = false;

    static HttpRequest Get(std::string url);
    static HttpRequest Post(std::string url, std::string body);
    static HttpRequest Put(std::string url, std::string body);
    static HttpRequest PutFile(std::string url, std::string path);
    static HttpRequest GetImage(std::string url);

    HttpRequest& WithHeader(std::string_view name, std::string_view value) & {
        headers.Set(name, value);
        return *this;
    }
    HttpRequest&& WithHeader(std::string_view name, std::string_view value) && {
        return std::move(WithHeader(name, value));
    }
    HttpRequest& WithRange(int64_t first, int64_t last = -1) & {
        range = ByteRange{first, last};
        return *this;
    }
    HttpRequest&& WithRange(int64_t first, int64_t last = -1) && {
        return std::move(WithRange(first, last));
    }
    HttpRequest& WithTimeout(double seconds) & {
        timeoutSeconds = seconds;
        return *this;
    }
    HttpRequest&& WithTimeout(double seconds) && { return std::move(WithTimeout(seconds)); }
    HttpRequest& WithStallTimeout(double seconds) & {
        stallSeconds = seconds;
        return *this;
    }
    HttpRequest&& WithStallTimeout(double seconds) && {
        return std::move(WithStallTimeout(seconds));
    }
    HttpRequest& WithMaxBodyBytes(uint64_t bytes) & {
        maxBodyBytes = bytes;
        return *this;
    }
    HttpRequest&& WithMaxBodyBytes(uint64_t bytes) && { return std::move(WithMaxBodyBytes(bytes)); }
    HttpRequest& WithDownloadFile(std::string path, bool append = false) & {
        downloadFile = std::move(path);
        appendToFile = append;
        return *this;
    }
    HttpRequest&& WithDownloadFile(std::string path, bool append = false) && {
        return std::move(WithDownloadFile(std::move(path), append));
    }
};

inline HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

inline HttpRequest HttpRequest::Post(std::string url, std::string body) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(body);
    return request;
}

inline HttpRequest HttpRequest::Put(std::string url, std::string body) {
    HttpRequest request = Post(std::move(url), std::move(body));
    request.method = HttpMethod::Put;
    return request;
}

inline HttpRequest HttpRequest::PutFile(std::string url, std::string path) {
    HttpRequest request = Put(std::move(url), {});
    request.bodyFile = std::move(path);
    return request;
}

inline HttpRequest HttpRequest::GetImage(std::string url) {
    HttpRequest request = Get(std::move(url));
    request.decodeImage = true;
    return request;
}

}  // namespace engine
