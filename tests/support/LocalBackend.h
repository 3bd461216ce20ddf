#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// The local backend of dev/backend (a real nginx on loopback) in a temporary directory of its
// own, stopped by its process id and removed again when this object goes.
class LocalBackend {
public:
    explicit LocalBackend(bool tls = false);
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    // One plain-HTTP backend for the whole test process, started on first use.
    static LocalBackend& Shared();

    int port() const { return m_port; }
    std::string Url(std::string_view path) const;
    std::string TlsUrl(std::string_view path) const;
    const std::filesystem::path& dir() const { return m_dir; }
    std::filesystem::path www() const { return m_dir / "www"; }
    std::filesystem::path certificate() const { return m_dir / "tls" / "server.crt"; }

    // Files below www/ (the content directory is www/content, the log bucket www/bucket).
    void WriteFile(const std::string& relative, std::string_view bytes) const;
    std::string ReadFile(const std::string& relative) const;

private:
    std::filesystem::path m_dir;
    int m_port = 0;
    int m_tlsPort = 0;
};

// A loopback port that takes connections and never answers (the kernel completes the
// handshake for a listening socket nobody accepts on).
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url(std::string_view path) const;

private:
    int m_socket = -1;
    int m_port = 0;
};

// A loopback port that refuses connections: bound, so no one else gets it, but not listening.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::string Url(std::string_view path) const;

private:
    int m_socket = -1;
    int m_port = 0;
};

// A loopback peer that answers each request with raw bytes of the test's choosing (a status
// line, headers and as much body as it likes) and then closes the connection, holds it open in
// silence until the server goes, sends more body without end, or a byte of it at a time: the
// servers that stall, cut a body short, lie about its length or never end, which nginx cannot
// be made to be. One thread per connection; `answer` runs on them.
class RawServer {
public:
    enum class Then { Close, Hold, Repeat, Trickle };
    struct Answer {
        std::string bytes;  // sent at once
        Then then = Then::Close;
        std::string more;  // what Repeat sends again and again, and Trickle byte by byte
    };
    using Answering = std::function<Answer(std::string_view path)>;

    explicit RawServer(Answering answer);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    std::string Url(std::string_view path) const;
    // Every request received so far, whole: its head and as much of its body as its
    // Content-Length announced (at most 64 KiB of each).
    std::vector<std::string> requests();

    // A status line and the headers of an answer announcing `contentLength` body bytes.
    static std::string Head(size_t contentLength, int status = 200);
    // A whole, honest answer with this body.
    static Answer Whole(std::string_view body, int status = 200);
    // An answer without a length whose body never ends.
    static Answer Endless();

private:
    void Accept();
    void Serve(int connection);
    bool Stopping();

    Answering m_answer;
    int m_socket = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::vector<int> m_connections;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

std::string ReadWholeFile(const std::filesystem::path& path);
// Runs a program (found on PATH) to its end with its output in `output`; its exit status, or -1.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output);
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
// Deterministic bytes that are not all alike, so a misplaced range shows.
std::string PatternBytes(size_t size, unsigned seed = 7);

}  // namespace testing_support
