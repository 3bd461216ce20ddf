#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// A child program of a kill test, which reports each step of its work with one byte on its
// standard output. The test waits for a number of reports instead of for time, and kills the
// child right after one, so every kill point is reproducible from the test's seed.
class ReportingChild {
public:
    // `command` is the program and its arguments (BuiltProgram for one of the build's own).
    explicit ReportingChild(std::vector<std::string> command) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_reports = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~ReportingChild() {
        if (m_pid > 0)
            KillAndReap();
        if (m_reports >= 0)
            ::close(m_reports);
    }
    ReportingChild(const ReportingChild&) = delete;
    ReportingChild& operator=(const ReportingChild&) = delete;

    bool started() const { return m_pid > 0 && m_reports >= 0; }

    // Waits for `count` more reports and answers them; fewer when the child ended first.
    std::string AwaitReports(long count) {
        std::string got;
        char buffer[256];
        while (static_cast<long>(got.size()) < count) {
            ssize_t n = ::read(m_reports, buffer,
                               static_cast<size_t>(std::min<long>(
                                   count - static_cast<long>(got.size()), sizeof buffer)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // For a child that stops itself (SIGSTOP) after each report: waits for `count` reports,
    // letting it go on after each but the last, so a kill then meets it exactly there. Answers
    // the reports; fewer when the child ended first.
    std::string StepReports(long count) {
        std::string got;
        for (long i = 0; i < count; ++i) {
            std::string report = AwaitReports(1);
            int status = 0;
            while (::waitpid(m_pid, &status, WUNTRACED) < 0 && errno == EINTR) {
            }
            if (report.empty() || !WIFSTOPPED(status))
                break;
            got += report;
            if (i + 1 < count)
                ::kill(m_pid, SIGCONT);
        }
        return got;
    }
    // Kills the child wherever it is; answers the reports it made that were not awaited yet.
    std::string KillAndReap() {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return AwaitReports(LONG_MAX);  // the pipe holds every report made before the kill
    }

private:
    pid_t m_pid = -1;
    int m_reports = -1;
};

}  // namespace testing_support
