#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/platform/AtomicFile.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "host/PackageUpdateSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
struct HttpResponse;
}

// Downloads the new application package in byte ranges into the writable directory, shows the
// progress and hands the finished file to the platform's installer; whenever the download or
// the installation fails it tells the player and falls back to the browser. The window starts
// when it is created and destroys itself when it is done.
//
// The package is only ever put in place whole and checked: every answer must carry exactly the
// range that was asked for (a whole-file 200 only answers the first request), the bytes are
// counted as they arrive, and the file is written through the atomic writer, so update.apk is
// either absent or a complete package, never a part.
class AppUpdateWindow : public engine::Cloneable<AppUpdateWindow, engine::Behaviour> {
public:
    static constexpr int32_t BLOCK_SIZE = 4194304;
    // The first request asks for this much only, to learn the package's size.
    static constexpr int64_t FIRST_RANGE = 1024;
    static constexpr const char* SUCCESS_TEXT = "下载成功";
    static constexpr const char* FAILURE_TEXT = "下载更新包失败，将使用浏览器下载更新";
    // The notice fades in, stays and fades out over these seconds, then goes.
    static constexpr float PROMPT_FADE_IN = 0.3f;
    static constexpr float PROMPT_HOLD = 0.4f;
    static constexpr float PROMPT_FADE_OUT = 1.3f;

    // Set in the window template.
    engine::Ref<engine::Slider> _sliderBar;
    engine::Ref<engine::Text> _percentText;
    engine::Ref<engine::GameObject> _prompt;

    AppUpdateWindow() = default;
    // A copy is a fresh window: it takes the template's fields and none of a download.
    AppUpdateWindow(const AppUpdateWindow& other);
    ~AppUpdateWindow() override;
    void RemapReferences(const engine::ReferenceRemap& remap) override;

    void SetProgress(int64_t cur, int64_t total);

protected:
    void Awake() override;

private:
    void DownloadRange(int64_t startIndex, int64_t length);
    engine::Task<> SendRequest(std::string url, std::string strRange);
    void OnRequestDone(bool success, const engine::HttpResponse& request);
    // Why the answer cannot be taken as the range in flight ("" when it can); takes the
    // package size from it.
    std::string CheckAnswer(const engine::HttpResponse& request);
    void FinishDownload(bool success);
    void FinishUpdate(bool success);
    void ShowPrompt(const std::string& text);
    // The package address in the browser, unless the address was refused.
    void OpenPackagePage();

    std::string _filePath;
    std::string _appURL;
    int64_t _totalBytes = 0;
    int64_t _downloadedBytes = 0;
    int64_t _startIndex = 0;
    int64_t _endIndex = 0;
    std::unique_ptr<engine::platform::AtomicFileWriter> _writer;
    PackageUpdateSettings _settings;
};
