#pragma once

#include "support/LocalBackend.h"
#include "support/TempSettings.h"

#include <filesystem>

// A local backend, plain and TLS, and the settings that point a player the test starts at it
// (the player inherits them through VESK_SETTINGS): the production gateway over TLS, trusting
// the backend's certificate, the beta gateway, and the content server. Its gateway lets every
// client run.
class PlayerBackend {
public:
    // The content server offers `content` from now on.
    void Serve(const std::filesystem::path& content) const {
        std::filesystem::remove_all(backend.www() / "content");
        std::filesystem::copy(content, backend.www() / "content",
                              std::filesystem::copy_options::recursive);
    }

    testing_support::LocalBackend backend{true};

private:
    testing_support::TempSettings m_settings{testing_support::SettingsWithTexts({
        {"hosts", "gatewayProduction", backend.TlsUrl("")},
        {"hosts", "gatewayBeta", backend.Url("")},
        {"hosts", "content", backend.Url("/content")},
        {"tls", "caFile", backend.certificate().string()},
    })};
    testing_support::ProcessSettingsOverride m_use{m_settings.path()};
};
