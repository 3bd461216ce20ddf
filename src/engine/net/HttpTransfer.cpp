#include "engine/net/HttpTransfer.h"

#include "engine/net/HttpClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <strings.h>
#include <sys/stat.h>

namespace engine {

namespace {

constexpr long kMaxRedirects = 10;
// Reserve at most this much up front for an in-memory body of announced length.
constexpr curl_off_t kMaxReserve = 64 * 1024 * 1024;

bool IsFileUrl(std::string_view url) {
    return url.size() >= 7 && strncasecmp(url.data(), "file://", 7) == 0;
}

// A file:// address is "file://" followed by a plain path; curl wants the path
// percent-encoded (a space, '#' or '?' would otherwise end or break it).
std::string EncodeFileUrl(std::string_view url) {
    std::string encoded(url.substr(0, 7));
    for (unsigned char c : url.substr(7)) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            encoded += static_cast<char>(c);
        else
            encoded += fmt::format("%{:02X}", c);
    }
    return encoded;
}

bool HasControl(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsToken(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return c > 32 && c < 127 && c != ':';
    });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

HttpTransfer::HttpTransfer(uint64_t id, HttpRequest request, Clock::time_point sentAt)
    : m_id(id), m_request(std::move(request)), m_sentAt(sentAt) {}

HttpTransfer::~HttpTransfer() {
    if (m_easy)
        curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_headerList);
    if (m_downloadFile)
        std::fclose(m_downloadFile);
    if (m_uploadFile)
        std::fclose(m_uploadFile);
}

void HttpTransfer::Fail(HttpResult result, std::string message) {
    m_failed = true;
    m_response.result = result;
    m_response.error = std::move(message);
}

bool HttpTransfer::Prepare(const HttpDefaults& defaults) {
    m_stallSeconds = m_request.stallSeconds > 0 ? m_request.stallSeconds : defaults.stallSeconds;
    m_memoryBodyLimit = defaults.maxBodyBytes;
    Touch();
    m_prepared = SetUp(defaults.caFile);
    return m_prepared;
}

// In seconds as doubles: a stall time from the settings may be too large for the clock's ticks.
double HttpTransfer::SecondsUntilStall(Clock::time_point now) const {
    return m_stallSeconds - std::chrono::duration<double>(now - m_lastActivity).count();
}

bool HttpTransfer::FailIfStalled(Clock::time_point now) {
    if (SecondsUntilStall(now) > 0)
        return false;
    Fail(HttpResult::NetworkError,
         fmt::format("nothing arrived for {} seconds: the server stalled", m_stallSeconds));
    m_response.timedOut = true;
    return true;
}

void HttpTransfer::FailBeforeStart(std::string message) {
    m_prepared = false;
    Fail(HttpResult::NetworkError, std::move(message));
}

bool HttpTransfer::SetUp(const std::string& caFile) {
    if (IsFileUrl(m_request.url) && m_request.method != HttpMethod::Get) {
        Fail(HttpResult::DataError, "file:// requests can only read");
        return false;
    }
    m_easy = curl_easy_init();
    if (m_easy == nullptr) {
        Fail(HttpResult::NetworkError, "libcurl could not make a transfer");
        return false;
    }
    m_url = IsFileUrl(m_request.url) ? EncodeFileUrl(m_request.url) : m_request.url;

    CURL* e = m_easy;
    bool ok = curl_easy_setopt(e, CURLOPT_URL, m_url.c_str()) == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file") == CURLE_OK;
    // A server's redirect must never reach into local files.
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Verification stays on whatever the settings say; they may only add a CA to trust.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str()) == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, HttpClient::kReceiveBufferBytes);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (m_request.timeoutSeconds > 0) {
        long ms = std::max(1L, std::lround(m_request.timeoutSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    }
    if (m_request.range) {
        const ByteRange& range = *m_request.range;
        if (range.first < 0 || (range.last >= 0 && range.last < range.first)) {
            Fail(HttpResult::DataError,
                 fmt::format("bad byte range {}-{}", range.first, range.last));
            return false;
        }
        std::string text = range.last >= 0 ? fmt::format("{}-{}", range.first, range.last)
                                           : fmt::format("{}-", range.first);
        curl_easy_setopt(e, CURLOPT_RANGE, text.c_str());  // curl keeps its own copy
    }
    if (!ok) {
        Fail(HttpResult::NetworkError, "libcurl refused the request's options");
        return false;
    }
    return SetUpBody() && SetUpHeaders();
}

bool HttpTransfer::SetUpBody() {
    CURL* e = m_easy;
    if (m_request.method == HttpMethod::Get) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        return true;
    }
    if (!m_request.bodyFile.empty()) {
        m_uploadFile = std::fopen(m_request.bodyFile.c_str(), "rb");
        struct stat info {};
        if (m_uploadFile == nullptr || fstat(fileno(m_uploadFile), &info) != 0) {
            Fail(HttpResult::DataError,
                 fmt::format("cannot read the body file {}: {}", m_request.bodyFile, ErrnoText()));
            return false;
        }
        m_uploadSize = info.st_size;
    } else {
        m_uploadSize = static_cast<int64_t>(m_request.body.size());
    }
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &HttpTransfer::OnRead);
    curl_easy_setopt(e, CURLOPT_READDATA, this);
    curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &HttpTransfer::OnSeek);
    curl_easy_setopt(e, CURLOPT_SEEKDATA, this);
    if (m_request.method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_uploadSize));
    } else {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_uploadSize));
    }
    return true;
}

bool HttpTransfer::SetUpHeaders() {
    HttpHeaders headers = m_request.headers;
    if (m_request.method != HttpMethod::Get && !headers.Has("Content-Type"))
        headers.Set("Content-Type", "application/octet-stream");  // raw bytes, not a form
    // No waiting for "100 Continue" before a body: every server we talk to takes it at once.
    if (!headers.Has("Expect"))
        headers.Set("Expect", "");
    for (const auto& [name, value] : headers) {
        if (!IsToken(name) || HasControl(value)) {
            Fail(HttpResult::DataError,
                 fmt::format("the request header \"{}\" is malformed", name));
            return false;
        }
        // "Name;" is curl's way to send a header with an empty value; "Name:" drops one curl
        // would add by itself, which is what an empty Expect is for.
        std::string line = !value.empty()                            ? name + ": " + value
                           : HttpHeaders::NamesEqual(name, "Expect") ? name + ":"
                                                                     : name + ";";
        curl_slist* appended = curl_slist_append(m_headerList, line.c_str());
        if (appended == nullptr) {
            Fail(HttpResult::NetworkError, "out of memory for the request headers");
            return false;
        }
        m_headerList = appended;
    }
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);
    return true;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    t->Touch();
    t->HeaderLine(std::string_view(data, size * count));
    return size * count;
}

void HttpTransfer::HeaderLine(std::string_view line) {
    line = Trim(line);
    if (line.starts_with("HTTP/")) {
        // A new answer begins (after a redirect or a "100 Continue"): only the last one counts.
        m_response.headers.Clear();
        m_statusLine = std::string(line);
        return;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    m_response.headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    return static_cast<HttpTransfer*>(self)->Body(data, size * count);
}

size_t HttpTransfer::Body(const char* data, size_t size) {
    Touch();
    // Anything but `size` makes curl stop the transfer.
    if (m_sink == Sink::Undecided && !ChooseSink())
        return 0;
    if (!FitsBodyLimit(static_cast<uint64_t>(m_response.bytesReceived) + size))
        return 0;
    if (m_sink == Sink::File) {
        if (std::fwrite(data, 1, size, m_downloadFile) != size) {
            Fail(HttpResult::DataError,
                 fmt::format("cannot write {}: {}", m_request.downloadFile, ErrnoText()));
            return 0;
        }
    } else {
        m_response.body.append(data, size);
    }
    m_response.bytesReceived += static_cast<int64_t>(size);
    return size;
}

bool HttpTransfer::ChooseSink() {
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    // An error page is no part of the file being downloaded; it stays in memory for the log.
    bool toFile = !m_request.downloadFile.empty() && !m_request.decodeImage && status < 400;
    m_bodyLimit = m_request.maxBodyBytes;
    if (!m_bodyLimit && !toFile)
        m_bodyLimit = m_memoryBodyLimit;
    // An announced length past the limit is refused before a byte is kept.
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0 && !FitsBodyLimit(static_cast<uint64_t>(length)))
        return false;
    if (toFile) {
        if (!OpenDownloadFile())
            return false;
        m_sink = Sink::File;
        return true;
    }
    m_sink = Sink::Memory;
    if (length > 0)
        m_response.body.reserve(static_cast<size_t>(std::min(length, kMaxReserve)));
    return true;
}

bool HttpTransfer::FitsBodyLimit(uint64_t bytes) {
    if (!m_bodyLimit || bytes <= *m_bodyLimit)
        return true;
    Fail(HttpResult::DataError, fmt::format("the answer is larger than {} bytes", *m_bodyLimit));
    return false;
}

bool HttpTransfer::OpenDownloadFile() {
    m_downloadFile =
        std::fopen(m_request.downloadFile.c_str(), m_request.appendToFile ? "ab" : "wb");
    if (m_downloadFile == nullptr) {
        Fail(HttpResult::DataError,
             fmt::format("cannot open {}: {}", m_request.downloadFile, ErrnoText()));
        return false;
    }
    // curl hands the body over in pieces of 16 KiB at most, which a file's own buffer (a block,
    // often 4 KiB) would write in two or three calls each; one as large as a receive writes a
    // whole receive at a time.
    m_fileBuffer = std::make_unique<char[]>(HttpClient::kReceiveBufferBytes);
    std::setvbuf(m_downloadFile, m_fileBuffer.get(), _IOFBF, HttpClient::kReceiveBufferBytes);
    return true;
}

bool HttpTransfer::CloseDownloadFile() {
    if (m_downloadFile == nullptr)
        return true;
    bool ok = std::fclose(m_downloadFile) == 0;
    m_downloadFile = nullptr;
    return ok;
}

size_t HttpTransfer::OnRead(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    t->Touch();
    size_t wanted = size * count;
    if (t->m_uploadFile) {
        size_t got = std::fread(data, 1, wanted, t->m_uploadFile);
        if (got < wanted && std::ferror(t->m_uploadFile)) {
            t->Fail(HttpResult::DataError,
                    fmt::format("cannot read the body file {}", t->m_request.bodyFile));
            return CURL_READFUNC_ABORT;
        }
        return got;
    }
    const std::string& body = t->m_request.body;
    size_t left = body.size() - static_cast<size_t>(t->m_uploadOffset);
    size_t n = std::min(wanted, left);
    std::memcpy(data, body.data() + t->m_uploadOffset, n);
    t->m_uploadOffset += static_cast<int64_t>(n);
    return n;
}

// curl rewinds the body when it has to send it again (a redirect that keeps the method).
int HttpTransfer::OnSeek(void* self, curl_off_t offset, int origin) {
    auto* t = static_cast<HttpTransfer*>(self);
    if (origin != SEEK_SET || offset < 0 || offset > t->m_uploadSize)
        return CURL_SEEKFUNC_FAIL;
    if (t->m_uploadFile)
        return fseeko(t->m_uploadFile, offset, SEEK_SET) == 0 ? CURL_SEEKFUNC_OK
                                                              : CURL_SEEKFUNC_FAIL;
    t->m_uploadOffset = offset;
    return CURL_SEEKFUNC_OK;
}

HttpResponse HttpTransfer::Finish(CURLcode code) {
    if (m_easy) {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        m_response.status = status;
    }
    if (!m_failed) {
        if (code != CURLE_OK) {
            Fail(HttpResult::NetworkError,
                 m_errorBuffer[0] != '\0' ? std::string(m_errorBuffer) : curl_easy_strerror(code));
            m_response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        } else if (m_response.status >= 400) {
            Fail(HttpResult::HttpError, m_statusLine.empty()
                                            ? fmt::format("HTTP status {}", m_response.status)
                                            : m_statusLine);
        } else {
            m_response.result = HttpResult::Success;
            // An empty answer still makes (or empties) the download file.
            if (!m_request.downloadFile.empty() && !m_request.decodeImage &&
                m_sink == Sink::Undecided)
                OpenDownloadFile();
            if (m_request.decodeImage && !m_failed) {
                std::string why;
                auto image =
                    DecodedImage::Decode(m_response.body.data(), m_response.body.size(), &why);
                if (image)
                    m_response.image = std::make_shared<const DecodedImage>(std::move(*image));
                else
                    Fail(HttpResult::DataError, "cannot decode the image: " + why);
            }
        }
    }
    if (!CloseDownloadFile() && m_response.ok())
        Fail(HttpResult::DataError,
             fmt::format("cannot write {}: {}", m_request.downloadFile, ErrnoText()));
    if (m_uploadFile) {
        std::fclose(m_uploadFile);
        m_uploadFile = nullptr;
    }
    m_response.elapsedSeconds = std::chrono::duration<double>(Clock::now() - m_sentAt).count();
    return std::move(m_response);
}

}  // namespace engine
