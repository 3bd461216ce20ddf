#include "engine/net/CurlMulti.h"

#include <mutex>
#include <stdexcept>

namespace engine {

CurlMulti::CurlMulti() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
    m_multi = curl_multi_init();
    if (m_multi == nullptr)
        throw std::runtime_error("libcurl could not make a multi handle");
}

CurlMulti::~CurlMulti() {
    curl_multi_cleanup(m_multi);
}

}  // namespace engine
