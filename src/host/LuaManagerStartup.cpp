// The start-up sequence of the host: the version check with the gateway, the error window and
// its retry, the mandatory-update window and the content update that ends by starting the
// scripts.
#include "content/AddressableLoader.h"
#include "engine/assets/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "host/DownloadSize.h"
#include "host/LuaManager.h"
#include "host/VersionCheck.h"
#include "platform/PlatformInterface.h"
#include "storage/UserDefault.h"

#include <fmt/format.h>

using engine::Log;

namespace {

// The error window grows in, and the mask dims and clears, over this long.
constexpr float kErrorWindowSeconds = 1.0f / 6;

// Why a version check counts as failed, or "" when the gateway answered.
std::string FailureOf(const engine::HttpResponse& response) {
    if (response.result == engine::HttpResult::HttpError)
        return fmt::format("the gateway answered with status {}", response.status);
    if (!response.ok())
        return response.error.empty() ? engine::HttpResultName(response.result) : response.error;
    return {};
}

}  // namespace

void LuaManager::Awake() {
    // The error window's retry button; the scripts may call OnRetryBtnClick as well.
    if (_errorWindow) {
        engine::Ref<LuaManager> self(this);
        for (auto* button : _errorWindow->GetComponentsInChildren<engine::Button>(true)) {
            button->onClick().AddListener([self] {
                if (self)
                    self->OnRetryBtnClick();
            });
        }
    }
    RunCreationSteps();
}

void LuaManager::RunCreationSteps() {
    if (engine::GameObject* viewer = engine::Object::Find(LOG_VIEWER_NAME))
        viewer->SetActive(false);
    USE_REMOTE_CODE = UserDefault::Instance().GetBoolForKeyWithDefault("use_remote_code", false);
    // A retry while a check or an update is still under way must not start a second one. The
    // host runs no other task, and one stopped with its object ends here too.
    if (HasRunningTasks())
        return;
    StartCoroutine(CheckVersion());
}

std::string LuaManager::GetQuandrelClient() {
    return VersionCheck::ClientIdentity(PlatformInterface::Instance());
}

engine::Task<> LuaManager::CheckVersion() {
    PlatformInterface& platform = m_platform ? *m_platform : PlatformInterface::Instance();
    engine::HttpRequestHandle request;
    try {
        engine::HttpRequest asked = VersionCheck::MakeRequest(platform);
        Log::Info("LuaManager: checking the client version with {}", asked.url);
        request = engine::HttpClient::Send(std::move(asked));
    } catch (const engine::SettingsError& e) {
        Log::Error("LuaManager: the version check cannot be sent: {}", e.what());
        ShowErrorWindow();
        co_return;
    }
    const engine::HttpResponse& response = co_await request;
    std::string failure = FailureOf(response);
    std::optional<bool> mayRun;
    if (failure.empty()) {
        mayRun = IsNewVersion(response);
        if (!mayRun)
            failure = "the gateway's answer is not a JSON object";
    }
    if (!mayRun) {
        Log::Warning("LuaManager: the version check failed: {}", failure);
        ShowErrorWindow();
    } else if (*mayRun) {
        Log::Info("LuaManager: the gateway lets this client run");
        co_await UpdateAddressable();
    } else {
        Log::Info("LuaManager: the gateway asks for a newer client");
        OpenForceUpdateWindow();
    }
}

std::optional<bool> LuaManager::IsNewVersion(const engine::HttpResponse& request) {
    auto answer = VersionCheck::ReadAnswer(request.text());
    if (!answer)
        return std::nullopt;
    if (!answer->newVersionRequired)
        return true;
    _appURL = answer->ipaUrl;
    return false;
}

void LuaManager::OpenForceUpdateWindow() {
    engine::GameObject* canvas = engine::Object::Find("Canvas");
    AddressableLoader().LoadPrefab(FORCE_UPDATE_WINDOW, nullptr,
                                   canvas ? canvas->transform() : nullptr, engine::Vector3::zero(),
                                   engine::Quaternion::identity(), nullptr);
}

engine::Task<> LuaManager::UpdateAddressable() {
    SetStatus("正在检查更新...");
    if (auto* content = engine::ContentSystem::Current()) {
        co_await content->Initialize();
        auto check = content->CheckForCatalogUpdates();
        co_await check;
        if (!check.result().empty()) {
            auto update = content->UpdateCatalogs(check.result());
            co_await update;
            std::vector<std::string> keys;
            for (const auto& locator : update.result())
                keys.insert(keys.end(), locator.keys.begin(), locator.keys.end());
            // Asked once for every key together: a file several catalogs name counts once.
            uint64_t total = 0;
            if (!keys.empty()) {
                auto size = content->GetDownloadSize(keys);
                co_await size;
                total = size.result();
            }
            if (total > 0) {
                DownloadSize shown = DownloadSize::Of(total);
                auto download = content->DownloadDependencies(keys, engine::MergeMode::Union);
                while (!download.done()) {
                    SetStatus(shown.ProgressText(download.percentComplete()));
                    co_await engine::NextFrame();
                }
                // A failed download does not hold the start: what is kept still runs.
                if (!download.succeeded())
                    Log::Warning("LuaManager: the content download failed: {}", download.error());
            }
        }
    }
    SetStatus("正在初始化，请稍等...");
    if (!m_initialized)
        Initialize();
}

// A tween still running on the window or the mask (a retry right after the window showed, or
// a check failing again while the mask still clears) is killed first, so that no two tweens
// pull one value two ways.
void LuaManager::OnRetryBtnClick() {
    if (_errorWindow) {
        engine::Tweens::KillTweensOf(*_errorWindow->transform());
        _errorWindow->transform()->SetLocalScale(engine::Vector3::zero());
    }
    if (_mask) {
        engine::Tweens::KillTweensOf(*_mask);
        engine::Tweens::Color(*_mask, engine::Color(0, 0, 0, 0), kErrorWindowSeconds);
    }
    RunCreationSteps();
}

void LuaManager::ShowErrorWindow() {
    if (_errorWindow) {
        engine::Tweens::KillTweensOf(*_errorWindow->transform());
        engine::Tweens::Scale(*_errorWindow->transform(), engine::Vector3::one(),
                              kErrorWindowSeconds);
    }
    if (_mask) {
        engine::Tweens::KillTweensOf(*_mask);
        engine::Tweens::Color(*_mask, engine::Color(0, 0, 0, 0.7f), kErrorWindowSeconds);
    }
}

void LuaManager::SetStatus(std::string text) {
    if (_text)
        _text->SetText(std::move(text));
}
