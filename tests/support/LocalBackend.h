#pragma once

#include <filesystem>
#include <string>
#include <string_view>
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

std::string ReadWholeFile(const std::filesystem::path& path);
// Runs a program (found on PATH) to its end with its output in `output`; its exit status, or -1.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& output);
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
// Deterministic bytes that are not all alike, so a misplaced range shows.
std::string PatternBytes(size_t size, unsigned seed = 7);

}  // namespace testing_support
