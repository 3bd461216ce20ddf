#pragma once

// Internal to the HTTP client: one request's libcurl easy handle with the state its callbacks
// fill in.

#include "engine/core/Operation.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class HttpTransfer {
public:
    HttpTransfer(uint64_t id, HttpRequest request, Operation<HttpResponse> operation);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Sets the easy handle up. False when the request cannot be sent; Finish then reports why.
    bool Prepare(const std::string& caFile);
    // The client could not start a prepared transfer; Finish reports `message`.
    void FailBeforeStart(std::string message);
    // Builds the answer once curl has finished the transfer with `code` (or Prepare failed),
    // and closes the files it used.
    HttpResponse Finish(CURLcode code);

    uint64_t id() const { return m_id; }
    CURL* easy() const { return m_easy; }
    bool prepared() const { return m_prepared; }
    const Operation<HttpResponse>& operation() const { return m_operation; }
    int64_t bytesReceived() const { return m_response.bytesReceived; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnRead(char* data, size_t size, size_t count, void* self);
    static int OnSeek(void* self, curl_off_t offset, int origin);

    bool SetUp(const std::string& caFile);
    bool SetUpBody();
    bool SetUpHeaders();
    void HeaderLine(std::string_view line);
    size_t Body(const char* data, size_t size);
    bool ChooseSink();
    bool OpenDownloadFile();
    bool CloseDownloadFile();
    void Fail(HttpResult result, std::string message);

    enum class Sink { Undecided, Memory, File };

    uint64_t m_id;
    HttpRequest m_request;
    Operation<HttpResponse> m_operation;
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    bool m_prepared = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponse m_response;  // filled in as the answer arrives
    std::string m_statusLine;
    std::string m_url;  // as handed to curl
    Sink m_sink = Sink::Undecided;
    std::FILE* m_downloadFile = nullptr;
    std::FILE* m_uploadFile = nullptr;
    int64_t m_uploadSize = 0;
    int64_t m_uploadOffset = 0;  // of an in-memory body
    bool m_failed = false;       // our own failure (m_response holds it), not curl's
};

}  // namespace engine
