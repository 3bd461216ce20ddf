#include "NetTest.h"

#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
using testing_support::StepUntil;

namespace {

// Points the process settings at a file holding only the TLS section, for one scope.
class TlsSettings {
public:
    TlsSettings(const std::filesystem::path& dir, const std::string& caFile) {
        m_path = dir / "settings.json";
        testing_support::WriteWholeFile(m_path, R"({"tls":{"caFile":")" + caFile + R"("}})");
        if (const char* old = std::getenv("VESK_SETTINGS"))
            m_old = old;
        setenv("VESK_SETTINGS", m_path.c_str(), 1);
        Settings::Reset();
    }
    ~TlsSettings() {
        if (m_old.empty())
            unsetenv("VESK_SETTINGS");
        else
            setenv("VESK_SETTINGS", m_old.c_str(), 1);
        Settings::Reset();
    }

private:
    std::filesystem::path m_path;
    std::string m_old;
};

// Each case needs a world (and so a client) of its own: the CA file is read when the client is
// made.
TEST(HttpTlsTest, PeersAreVerifiedAgainstTheSystemOrTheConfiguredCa) {
    Log::SetConsoleEnabled(false);
    testing_support::LocalBackend backend(/*tls=*/true);
    backend.WriteFile("content/secret.txt", "over TLS");
    struct Case {
        const char* name;
        std::string caFile;
        HttpResult result;
        const char* logged;
    };
    std::vector<Case> cases = {
        {"development CA named in the settings", backend.certificate().string(),
         HttpResult::Success, nullptr},
        {"no CA file: the self-signed server is refused", "", HttpResult::NetworkError, nullptr},
        {"CA file missing: still refused, and said so", (backend.dir() / "none.crt").string(),
         HttpResult::NetworkError, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlsSettings settings(backend.dir(), c.caFile);
        World world;
        std::vector<std::string> errors;
        int token = Log::Subscribe([&](const LogEntry& e) {
            if (e.type == LogType::Error)
                errors.push_back(e.message);
        });
        HttpRequestHandle handle =
            HttpClient::Send(HttpRequest::Get(backend.TlsUrl("/content/secret.txt")));
        ASSERT_TRUE(StepUntil([&] { return handle.done(); }));
        const HttpResponse& r = handle.response();
        EXPECT_EQ(r.result, c.result) << r.error;
        if (c.result == HttpResult::Success)
            EXPECT_EQ(r.body, "over TLS");
        else
            EXPECT_EQ(r.status, 0);
        if (c.logged)
            EXPECT_THAT(errors, testing::Contains(testing::HasSubstr(c.logged)));
        else
            EXPECT_TRUE(errors.empty());
        Log::Unsubscribe(token);
    }
    Log::SetConsoleEnabled(true);
}

}  // namespace
