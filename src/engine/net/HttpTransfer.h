#pragma once

// Internal to the HTTP client: one request's libcurl easy handle with the state its callbacks
// fill in.

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// What the settings give every request that does not say otherwise.
struct HttpDefaults {
    std::string caFile;                        // a CA to trust besides the system's ("tls.caFile")
    uint64_t maxBodyBytes = 32 * 1024 * 1024;  // of a body kept in memory ("http.maxBodyBytes")
    double stallSeconds = 30;                  // "http.stallSeconds"
};

class HttpTransfer {
public:
    using Clock = std::chrono::steady_clock;

    // `sentAt`: when the owner sent the request, which the answer's time counts from.
    HttpTransfer(uint64_t id, HttpRequest request, Clock::time_point sentAt);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Sets the easy handle up. False when the request cannot be sent; Finish then reports why.
    bool Prepare(const HttpDefaults& defaults);
    // The client could not start a prepared transfer; Finish reports `message`.
    void FailBeforeStart(std::string message);
    // True once no byte has gone either way for the stall time; the transfer then fails as
    // timed out, and Finish reports it whatever curl says.
    bool FailIfStalled(Clock::time_point now);
    // How long FailIfStalled will still say no if nothing moves (below 0 once it says yes).
    double SecondsUntilStall(Clock::time_point now) const;
    // Builds the answer once curl has finished the transfer with `code` (or Prepare failed),
    // and closes the files it used.
    HttpResponse Finish(CURLcode code);

    uint64_t id() const { return m_id; }
    CURL* easy() const { return m_easy; }
    bool prepared() const { return m_prepared; }
    int64_t bytesReceived() const { return m_response.bytesReceived; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnRead(char* data, size_t size, size_t count, void* self);
    static int OnSeek(void* self, curl_off_t offset, int origin);

    bool SetUp(const std::string& caFile);
    void Touch() { m_lastActivity = Clock::now(); }
    bool SetUpBody();
    bool SetUpHeaders();
    void HeaderLine(std::string_view line);
    size_t Body(const char* data, size_t size);
    bool ChooseSink();
    bool FitsBodyLimit(uint64_t bytes);
    bool OpenDownloadFile();
    bool CloseDownloadFile();
    void Fail(HttpResult result, std::string message);

    enum class Sink { Undecided, Memory, File };

    uint64_t m_id;
    HttpRequest m_request;
    Clock::time_point m_sentAt;
    double m_stallSeconds = 0;
    uint64_t m_memoryBodyLimit = 0;  // for a body kept in memory when the request sets none
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    bool m_prepared = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponse m_response;  // filled in as the answer arrives
    std::string m_statusLine;
    std::string m_url;  // as handed to curl
    Sink m_sink = Sink::Undecided;
    std::optional<uint64_t> m_bodyLimit;  // chosen with the sink
    Clock::time_point m_lastActivity;     // of the last byte sent or received
    std::FILE* m_downloadFile = nullptr;
    std::unique_ptr<char[]> m_fileBuffer;  // the download file's, freed only after it is closed
    std::FILE* m_uploadFile = nullptr;
    int64_t m_uploadSize = 0;
    int64_t m_uploadOffset = 0;  // of an in-memory body
    bool m_failed = false;       // our own failure (m_response holds it), not curl's
};

}  // namespace engine
