#include "support/LocalBackend.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

namespace {

fs::path SourceDir() {
    if (const char* dir = std::getenv("VESK_SOURCE_DIR"))
        return dir;
    // Run by hand, outside ctest: this file lives in tests/support of the repository.
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

int ReadNumber(const fs::path& path) {
    std::ifstream in(path);
    int value = 0;
    in >> value;
    return value;
}

int LoopbackSocket(bool listening, int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (listening && ::listen(fd, 16) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind a loopback socket");
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LocalBackend::LocalBackend(bool tls) {
    std::random_device random;
    for (int attempt = 0; m_dir.empty(); ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("vesk-backend-" + std::to_string(random()));
        if (fs::create_directory(candidate))
            m_dir = candidate;
        else if (attempt > 100)
            throw std::runtime_error("cannot make a directory for the backend");
    }
    std::vector<std::string> arguments{(SourceDir() / "dev" / "backend").string(), "start",
                                       m_dir.string()};
    if (tls)
        arguments.push_back("--tls");
    if (RunProgram(arguments, m_dir / "start.out") != 0)
        throw std::runtime_error("dev/backend start failed: " + ReadWholeFile(m_dir / "start.out"));
    m_port = ReadNumber(m_dir / "port");
    if (tls)
        m_tlsPort = ReadNumber(m_dir / "tls_port");
}

LocalBackend::~LocalBackend() {
    RunProgram({(SourceDir() / "dev" / "backend").string(), "stop", m_dir.string()},
               m_dir / "stop.out");
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

LocalBackend& LocalBackend::Shared() {
    static LocalBackend backend;
    return backend;
}

int RunProgram(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LocalBackend::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::string LocalBackend::TlsUrl(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(m_tlsPort) + std::string(path);
}

void LocalBackend::WriteFile(const std::string& relative, std::string_view bytes) const {
    fs::path path = www() / relative;
    fs::create_directories(path.parent_path());
    WriteWholeFile(path, bytes);
}

std::string LocalBackend::ReadFile(const std::string& relative) const {
    return ReadWholeFile(www() / relative);
}

SilentServer::SilentServer() {
    m_socket = LoopbackSocket(true, m_port);
}
SilentServer::~SilentServer() {
    ::close(m_socket);
}
std::string SilentServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

RefusingPort::RefusingPort() {
    m_socket = LoopbackSocket(false, m_port);
}
RefusingPort::~RefusingPort() {
    ::close(m_socket);
}
std::string RefusingPort::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

RawServer::RawServer(Answering answer) : m_answer(std::move(answer)) {
    m_socket = LoopbackSocket(true, m_port);
    m_acceptor = std::thread([this] { Accept(); });
}

RawServer::~RawServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Wakes the threads blocked in accept, recv or send.
        ::shutdown(m_socket, SHUT_RDWR);
        for (int connection : m_connections)
            ::shutdown(connection, SHUT_RDWR);
    }
    m_stop.notify_all();
    m_acceptor.join();
    for (auto& thread : m_threads)
        thread.join();
    for (int connection : m_connections)
        ::close(connection);
    ::close(m_socket);
}

std::string RawServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::string RawServer::Head(size_t contentLength, int status) {
    return "HTTP/1.1 " + std::to_string(status) +
           " Scripted\r\nContent-Length: " + std::to_string(contentLength) +
           "\r\nConnection: close\r\n\r\n";
}

RawServer::Answer RawServer::Whole(std::string_view body, int status) {
    return Answer{Head(body.size(), status) + std::string(body), Then::Close, {}};
}

RawServer::Answer RawServer::Endless() {
    return Answer{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", Then::Repeat,
                  PatternBytes(64 * 1024)};
}

bool RawServer::Stopping() {
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void RawServer::Accept() {
    for (;;) {
        int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(m_mutex);
        if (connection < 0 || m_stopping) {
            if (connection >= 0)
                ::close(connection);
            return;
        }
        m_connections.push_back(connection);
        m_threads.emplace_back([this, connection] { Serve(connection); });
    }
}

std::vector<std::string> RawServer::requests() {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

namespace {

// The rest of a request's body, as far as its Content-Length says (bounded), after its head.
void ReadBody(int connection, std::string& request) {
    size_t headEnd = request.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return;
    std::string head = request.substr(0, headEnd);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t field = head.find("\r\ncontent-length:");
    if (field == std::string::npos)
        return;
    size_t length = std::min<size_t>(std::strtoul(head.c_str() + field + 17, nullptr, 10), 65536);
    char buffer[4096];
    while (request.size() < headEnd + 4 + length) {
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

void RawServer::Serve(int connection) {
    // One request per connection: its head, up to the blank line.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    ReadBody(connection, request);
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    size_t start = std::min(request.find(' '), request.size() - 1) + 1;
    size_t end = std::min(request.find(' ', start), request.size());
    Answer answer = m_answer(std::string_view(request).substr(start, end - start));
    auto send = [connection](std::string_view bytes) {
        return bytes.empty() || ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                    static_cast<ssize_t>(bytes.size());
    };
    if (!send(answer.bytes))
        return;
    std::unique_lock lock(m_mutex);
    switch (answer.then) {
        case Then::Close:
            ::shutdown(connection, SHUT_RDWR);
            break;
        case Then::Hold:
            m_stop.wait(lock, [this] { return m_stopping; });
            break;
        case Then::Repeat:
            lock.unlock();
            while (!Stopping() && send(answer.more)) {
            }
            break;
        case Then::Trickle:
            for (char byte : answer.more) {
                if (m_stop.wait_for(lock, std::chrono::milliseconds(20),
                                    [this] { return m_stopping; }))
                    break;
                lock.unlock();
                bool sent = send(std::string_view(&byte, 1));
                lock.lock();
                if (!sent)
                    break;
            }
            ::shutdown(connection, SHUT_RDWR);
            break;
    }
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string PatternBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace testing_support
