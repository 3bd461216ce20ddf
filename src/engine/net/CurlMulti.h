#pragma once

// Internal to the HTTP client.

#include <curl/curl.h>

namespace engine {

// The libcurl multi handle that drives a client's transfers; libcurl is set up for the
// process the first time one is made.
class CurlMulti {
public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;
    CURLM* get() const { return m_multi; }

private:
    CURLM* m_multi;
};

}  // namespace engine
