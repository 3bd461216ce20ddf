#include "host/AppUpdateWindow.h"

#include "content/FileHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/HttpClient.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SdfTextSettings.h"
#include "host/ContentRange.h"
#include "host/LuaManager.h"
#include "host/PathHelper.h"
#include "host/PlatformHelper.h"
#include "platform/PlatformInterface.h"

#include <algorithm>

using engine::Log;

namespace {

// Outside text in a log line is cut short: a hostile header must not flood the log.
std::string Quoted(std::string_view text) {
    constexpr size_t kMost = 80;
    return "\"" + std::string(text.substr(0, kMost)) + (text.size() > kMost ? "...\"" : "\"");
}

}  // namespace

AppUpdateWindow::AppUpdateWindow(const AppUpdateWindow& other)
    : Cloneable(other),
      _sliderBar(other._sliderBar),
      _percentText(other._percentText),
      _prompt(other._prompt) {}

AppUpdateWindow::~AppUpdateWindow() = default;

void AppUpdateWindow::RemapReferences(const engine::ReferenceRemap& remap) {
    remap.Remap(_sliderBar);
    remap.Remap(_percentText);
    remap.Remap(_prompt);
}

void AppUpdateWindow::Awake() {
    SetProgress(0, 1);
    _appURL = LuaManager::AppURL();
    _filePath = PathHelper::GetWritablePath() + "update.apk";
    _settings = PackageUpdateSettings::Load();
    if (std::string refusal = _settings.RefusalOf(_appURL); !refusal.empty()) {
        Log::Error("AppUpdateWindow: {}; nothing is downloaded and no browser opened", refusal);
        FinishUpdate(false);
        return;
    }
    FileHelper::RemoveFile(_filePath);
    engine::platform::AtomicFileWriter::RemoveLeftovers(_filePath);
    _writer = std::make_unique<engine::platform::AtomicFileWriter>(
        _filePath, static_cast<size_t>(std::max<int64_t>(_settings.maxPackageBytes, 0)));
    if (!_writer->ok()) {
        Log::Error("AppUpdateWindow: {}", _writer->error());
        _writer.reset();
        FinishUpdate(false);
        return;
    }
    DownloadRange(0, FIRST_RANGE);
}

void AppUpdateWindow::DownloadRange(int64_t startIndex, int64_t length) {
    _startIndex = startIndex;
    _endIndex = startIndex + length - 1;
    if (_totalBytes > 0 && _totalBytes < startIndex + length)
        _endIndex = _totalBytes - 1;
    StartCoroutine(SendRequest(_appURL, fmt::format("bytes={}-{}", _startIndex, _endIndex)));
}

engine::Task<> AppUpdateWindow::SendRequest(std::string url, std::string strRange) {
    // The first answer may be the whole package from a server that ignores ranges; every later
    // one holds at most the range asked for. Either way nothing larger is kept.
    const bool first = _startIndex == 0;
    const int64_t most = first ? _settings.maxPackageBytes : _endIndex - _startIndex + 1;
    engine::HttpRequestHandle request = engine::HttpClient::Send(
        engine::HttpRequest::Get(std::move(url))
            .WithHeader("Range", strRange)
            .WithHeader("Content-Type", "application/json; charset=utf-8")
            .WithHeader("Quandrel-Client", LuaManager::GetQuandrelClient())
            .WithTimeout(_settings.requestTimeoutSeconds)
            .WithMaxBodyBytes(static_cast<uint64_t>(std::max<int64_t>(most, 0))));
    const engine::HttpResponse& response = co_await request;
    if (!response.ok())
        Log::Error("AppUpdateWindow: {} of the package failed: {}", strRange, response.error);
    OnRequestDone(response.ok(), response);
}

void AppUpdateWindow::OnRequestDone(bool success, const engine::HttpResponse& request) {
    if (!success || (request.status != 200 && request.status != 206)) {
        if (success)
            Log::Error("AppUpdateWindow: the package server answered {}", request.status);
        FinishDownload(false);
        return;
    }
    if (std::string problem = CheckAnswer(request); !problem.empty()) {
        Log::Error("AppUpdateWindow: bytes {}-{}: {}", _startIndex, _endIndex, problem);
        FinishDownload(false);
        return;
    }
    if (!_writer->Write(request.body)) {
        Log::Error("AppUpdateWindow: {}", _writer->error());
        FinishDownload(false);
        return;
    }
    _downloadedBytes += static_cast<int64_t>(request.body.size());
    SetProgress(_downloadedBytes, _totalBytes);
    if (_downloadedBytes < _totalBytes) {
        DownloadRange(_endIndex + 1, BLOCK_SIZE);
        return;
    }
    FinishDownload(true);
}

std::string AppUpdateWindow::CheckAnswer(const engine::HttpResponse& request) {
    const auto received = static_cast<int64_t>(request.body.size());
    if (request.status == 200) {
        // A server that ignores ranges sends the whole package, which only the first request
        // can take; later, it would append a second copy to the first part.
        if (_startIndex != 0)
            return "the server sent the whole package (200) for a later range";
        if (received <= 0 || received > _settings.maxPackageBytes)
            return fmt::format("the whole package of {} bytes is not a package", received);
        _totalBytes = received;
        _endIndex = received - 1;
        return {};
    }
    const std::string* header = request.headers.Find("Content-Range");
    if (header == nullptr)
        return "the answer has no Content-Range";
    auto range = ContentRange::Parse(*header);
    if (!range)
        return "unreadable Content-Range " + Quoted(*header);
    if (!range->total)
        return "the Content-Range gives no package size";
    const int64_t total = *range->total;
    if (total > _settings.maxPackageBytes)
        return fmt::format("a package of {} bytes is more than the {} allowed", total,
                           _settings.maxPackageBytes);
    if (_totalBytes > 0 && total != _totalBytes)
        return fmt::format("the package size changed from {} to {}", _totalBytes, total);
    const int64_t last = std::min(_endIndex, total - 1);
    if (range->first != _startIndex || range->last != last)
        return "the server sent another range: " + Quoted(*header);
    if (received != last - _startIndex + 1)
        return fmt::format("{} bytes came for a range of {}", received, last - _startIndex + 1);
    _totalBytes = total;
    _endIndex = last;
    return {};
}

void AppUpdateWindow::FinishDownload(bool success) {
    bool finished = false;
    if (success && _writer) {
        if (_writer->written() != static_cast<size_t>(_totalBytes))
            Log::Error("AppUpdateWindow: {} bytes written for a package of {}", _writer->written(),
                       _totalBytes);
        else if (finished = _writer->Commit(); !finished)
            Log::Error("AppUpdateWindow: the package was not kept: {}", _writer->error());
    }
    // A writer dropped without Commit takes its temporary file with it: no part of a package is
    // ever left as update.apk.
    _writer.reset();
    FinishUpdate(finished);
}

void AppUpdateWindow::FinishUpdate(bool success) {
    if (success) {
        Log::Info(SUCCESS_TEXT);
        ShowPrompt(SUCCESS_TEXT);
        if (PlatformHelper::GetPlatform() == PlatformHelper::kAndroidPlayer &&
            !PlatformInterface::Instance().InstallApk(_filePath)) {
            ShowPrompt(FAILURE_TEXT);
            OpenPackagePage();
        }
    } else {
        ShowPrompt(FAILURE_TEXT);
        OpenPackagePage();
    }
    Destroy(gameObject());
}

void AppUpdateWindow::OpenPackagePage() {
    // A refused address was reported when the window opened.
    if (_settings.RefusalOf(_appURL).empty())
        engine::Application::OpenURL(_appURL);
}

void AppUpdateWindow::ShowPrompt(const std::string& text) {
    if (!_prompt)
        return;
    // Under the window's parent, so that the notice outlives the window.
    engine::GameObject* copy = engine::GameObject::Instantiate(*_prompt, transform()->parent());
    for (engine::Component* component : copy->GetComponentsInChildren<engine::Component>(true)) {
        if (auto* label = dynamic_cast<engine::SdfTextSettings*>(component)) {
            label->SetText(text);
            break;
        }
    }
    copy->SetActive(true);
    // Fades in, stays a moment, fades out and goes; a notice without a group only waits.
    engine::Sequence sequence = engine::Sequence::Create(copy);
    if (auto* group = copy->GetComponent<engine::CanvasGroup>()) {
        sequence.Append(engine::Tweens::Fade(*group, 1.0f, PROMPT_FADE_IN))
            .AppendInterval(PROMPT_HOLD)
            .Append(engine::Tweens::Fade(*group, 0.0f, PROMPT_FADE_OUT));
    } else {
        sequence.AppendInterval(PROMPT_FADE_IN + PROMPT_HOLD + PROMPT_FADE_OUT);
    }
    engine::Ref<engine::GameObject> notice = copy;
    sequence.AppendCallback([notice] { engine::Object::Destroy(notice.get()); });
}

void AppUpdateWindow::SetProgress(int64_t cur, int64_t total) {
    if (total == 0)
        total = cur;
    cur = std::max<int64_t>(cur, 0);
    // Nothing to measure against (no size yet, nothing received) reads as no progress, not NaN.
    const float fraction =
        total > 0 ? static_cast<float>(std::min(cur, total)) / static_cast<float>(total) : 0.0f;
    if (_sliderBar)
        _sliderBar->SetValue(fraction);
    if (_percentText)
        _percentText->SetText(fmt::format("{:.2f}%", static_cast<double>(fraction) * 100.0));
}
