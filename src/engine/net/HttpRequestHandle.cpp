#include "engine/net/HttpRequestHandle.h"

#include "engine/net/HttpClient.h"

#include <utility>

namespace engine {

// A moved-from handle keeps a copy of the operation (never a null one), only its claim on the
// transfer moves.
HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept
    : m_client(std::move(other.m_client)),
      m_id(std::exchange(other.m_id, 0)),
      m_operation(other.m_operation) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
    if (this != &other) {
        Cancel();
        m_client = std::move(other.m_client);
        m_id = std::exchange(other.m_id, 0);
        m_operation = other.m_operation;
    }
    return *this;
}

int64_t HttpRequestHandle::bytesReceived() const {
    if (done())
        return response().bytesReceived;
    if (auto client = m_client.lock())
        return client->BytesReceived(m_id);
    return 0;
}

void HttpRequestHandle::Cancel() {
    if (m_id != 0) {
        if (auto client = m_client.lock())
            client->Cancel(m_id);
    }
    m_id = 0;
    m_client.reset();
}

void HttpRequestHandle::Detach() {
    m_id = 0;
    m_client.reset();
}

}  // namespace engine
