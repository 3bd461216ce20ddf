// The host's start-up on a start-up screen built as the scene has it, against real peers on
// loopback: nginx (plain and TLS) as the gateway and the content server, a raw server that
// records what arrives, a silent one and a refusing port.
#include "HostTest.h"
#include "components/GButton.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "fixtures/ContentTest.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/lua_host.h"
#include "platform/PlatformInterface.h"
#include "storage/UserDefault.h"
#include "support/LocalBackend.h"
#include "support/QuietGlobals.h"
#include "support/TempSettings.h"
#include "support/TestDirectory.h"
#include "support/UiFixture.h"
#include "tools/ContentPacker.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using testing_support::LocalBackend;
using testing_support::RawServer;
namespace fs = std::filesystem;

namespace {

const std::string kChecking = "正在检查更新...";
const std::string kInitialising = "正在初始化，请稍等...";
constexpr double kFrame = 1.0 / 60;

class TestPlatform : public PlatformInterface {
public:
    int32_t channel = 100;
    int32_t GetChannel() override { return channel; }
    std::string GetOSName() override { return "Android OS 13"; }
    std::string GetOSVersion() override { return "13"; }
    std::string GetDeviceModel() override { return "Pixel 7"; }
};

// A label of the start-up screen: it asks the host for its text, as localized labels do.
class LocalizedLabel : public engine::Cloneable<LocalizedLabel, engine::Behaviour> {
public:
    std::string shown;

protected:
    void Start() override {
        if (LuaManager* host = LuaManager::Instance())
            shown = host->GetLocalizedText("retry_title", {});
    }
};

class StartupTest : public testing_support::UiFixture<testing_support::ContentTest> {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        testing_support::PrepareHostRun();
        LuaManager::_appURL.clear();
        UseGateways(Tls().TlsUrl(""), Tls().Url(""));
        Serve(VESK_FIXTURE_CONTENT);
        Answer(R"({"code":0,"data":{"newVersion":0,"ipaUrl":""}})");
        OpenContent();
        BuildScreen();
    }
    void TearDown() override {
        if (host)
            engine::Object::DestroyImmediate(host->gameObject());
        entry.reset();
        UiFixture::TearDown();
    }

    // One backend for the whole test program: gateway, content server, TLS on a second port.
    static LocalBackend& Tls() {
        static LocalBackend backend(true);
        return backend;
    }

    // The gateways (and the time-out) the host's next check uses; the content server and the
    // trusted certificate are the backend's.
    void UseGateways(const std::string& production, const std::string& beta,
                     double timeoutSeconds = 8) {
        m_use.reset();
        m_settings = std::make_unique<testing_support::TempSettings>(
            testing_support::EditedSettings([&](rapidjson::Document& settings) {
                auto text = [&](const std::string& value) {
                    return rapidjson::Value(value.c_str(), settings.GetAllocator());
                };
                testing_support::SetSetting(settings, "hosts", "gatewayProduction",
                                            text(production));
                testing_support::SetSetting(settings, "hosts", "gatewayBeta", text(beta));
                testing_support::SetSetting(settings, "hosts", "content",
                                            text(Tls().Url("/content")));
                testing_support::SetSetting(settings, "tls", "caFile",
                                            text(Tls().certificate().string()));
                testing_support::SetSetting(settings, "gateway", "timeoutSeconds",
                                            rapidjson::Value(timeoutSeconds));
            }));
        m_use = std::make_unique<testing_support::ProcessSettingsOverride>(m_settings->path());
    }

    // The content system on what ships, its downloads kept in `cache` (default: below the
    // world's data directory).
    void OpenContent(const std::string& cache = {}) {
        content.reset();
        engine::ContentOptions options;
        options.builtinDirectory = VESK_FIXTURE_CONTENT;
        options.cacheDirectory = cache;
        content = std::make_unique<engine::ContentSystem>(options);
        Wait(content->Initialize());
    }
    // What the content server offers.
    static void Serve(const fs::path& directory) {
        fs::remove_all(Tls().www() / "content");
        fs::copy(directory, Tls().www() / "content", fs::copy_options::recursive);
    }
    // The gateway's answer; nothing: no answer file, so the gateway says 404.
    static void Answer(const std::optional<std::string>& json) {
        fs::remove(Tls().www() / "gateway" / "upgradeClient.json");
        if (json)
            Tls().WriteFile("gateway/upgradeClient.json", *json);
    }

    // The start-up screen: status line, log viewer, mask, the error window (hidden, scale 0)
    // with its retry button, and a localized label.
    void BuildScreen() {
        status = NewUiObject("Status", canvas->transform())->AddComponent<engine::Text>();
        viewer = NewUiObject("LogViewer", canvas->transform());
        mask = Box("Mask", nullptr, 0, 0, 720, 1280)->GetComponent<engine::Image>();
        mask->SetColor(engine::Color(0, 0, 0, 0));
        errorWindow = NewUiObject("ErrorWindow", canvas->transform());
        RectOf(errorWindow)->SetAnchorMin({0, 0});
        RectOf(errorWindow)->SetAnchorMax({1, 1});
        RectOf(errorWindow)->SetSizeDelta({0, 0});
        errorWindow->transform()->SetLocalScale(Vector3::zero());
        retry = Box("RetryButton", errorWindow, 200, 500, 200, 100)->AddComponent<GButton>();
        label = NewUiObject("Title", canvas->transform())->AddComponent<LocalizedLabel>();
    }

    // The host as the scene makes it: configured, then awake.
    LuaManager* StartHost(int32_t channel = 100) {
        platform.channel = channel;
        entry = std::make_unique<engine::TextAsset>(
            "Entry", std::string(testing_support::kQuietHostGlobals) +
                         "function CreateLuaComponentByName() end\nfunction LuaDestroy() end\n");
        GameObject* object = GameObject::Create("LuaManager");
        object->SetActive(false);
        host = object->AddComponent<LuaManager>();
        host->_text = status;
        host->_errorWindow = errorWindow;
        host->_mask = mask;
        host->LuaEntry = entry.get();
        host->SetPlatform(platform);
        object->SetActive(true);
        return host;
    }

    enum class Outcome { ContentUpdate, ForceUpdate, ErrorWindow, None };
    Outcome Seen() const {
        if (status->text() == kChecking || status->text() == kInitialising)
            return Outcome::ContentUpdate;
        if (GameObject::Find("ForceUpdateWindow(Clone)"))
            return Outcome::ForceUpdate;
        if (errorWindow->transform()->localScale().x > 0)
            return Outcome::ErrorWindow;
        return Outcome::None;
    }
    // Steps frames until the check has led somewhere.
    Outcome CheckOutcome() {
        StepUntil([this] { return Seen() != Outcome::None; });
        return Seen();
    }
    // Steps frames, noting every new text of the status line.
    void StepNotingStatus(const std::function<bool()>& until) {
        StepUntil([&] {
            if (statusSeen.empty() || statusSeen.back() != status->text())
                statusSeen.push_back(status->text());
            return until();
        });
    }
    void Frames(int count) { StepFrames(count, kFrame); }
    Vector2 RetryPoint() const { return {300, 550}; }

    TestPlatform platform;
    std::unique_ptr<engine::TextAsset> entry;
    LuaManager* host = nullptr;
    engine::Text* status = nullptr;
    GameObject* viewer = nullptr;
    engine::Image* mask = nullptr;
    GameObject* errorWindow = nullptr;
    GButton* retry = nullptr;
    LocalizedLabel* label = nullptr;
    std::vector<std::string> statusSeen;

private:
    std::unique_ptr<testing_support::TempSettings> m_settings;
    std::unique_ptr<testing_support::ProcessSettingsOverride> m_use;
};

// Channel 904 asks the beta gateway over plain HTTP, every other channel the production one
// over TLS: the other gateway refuses, so only the right one lets the start go on.
TEST_F(StartupTest, TheChannelChoosesTheGatewayAndItsScheme) {
    testing_support::RefusingPort refusing;
    std::string refusingTls = "https://" + refusing.Url("").substr(7);
    struct Case {
        int32_t channel;
        std::string production, beta;
        Outcome outcome;
    };
    const Case cases[] = {
        {100, Tls().TlsUrl(""), refusing.Url(""), Outcome::ContentUpdate},
        {21, Tls().TlsUrl(""), refusing.Url(""), Outcome::ContentUpdate},
        {904, refusingTls, Tls().Url(""), Outcome::ContentUpdate},
        {100, refusingTls, Tls().Url(""), Outcome::ErrorWindow},
        {904, Tls().TlsUrl(""), refusing.Url(""), Outcome::ErrorWindow},
        // A production gateway that is not an https address is never asked.
        {100, Tls().Url(""), Tls().Url(""), Outcome::ErrorWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " " << c.production);
        UseGateways(c.production, c.beta);
        StartHost(c.channel);
        EXPECT_EQ(CheckOutcome(), c.outcome);
        engine::Object::DestroyImmediate(host->gameObject());
        host = nullptr;
        status->SetText("");
        errorWindow->transform()->SetLocalScale(Vector3::zero());
    }
}

// What arrives at the gateway, byte for byte.
TEST_F(StartupTest, TheCheckPostsTheBodyWithItsHeaders) {
    RawServer gateway([](std::string_view) { return RawServer::Whole(R"({"data":{}})"); });
    UseGateways(Tls().TlsUrl(""), gateway.Url(""));
    StartHost(904);
    ASSERT_EQ(CheckOutcome(), Outcome::ContentUpdate);
    auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    const std::string body = R"({"cmd":"upgradeClient","data":{"systemVersion":"13"}})";
    EXPECT_THAT(request, testing::StartsWith("POST /gateway/?cmd=upgradeClient HTTP/1.1\r\n"));
    EXPECT_THAT(request,
                testing::HasSubstr("\r\nContent-Type: application/json; charset=utf-8\r\n"));
    EXPECT_THAT(request, testing::HasSubstr("\r\nQuandrel-Client: ver(1.0);game(vesk#C904#2.9.14#"
                                            "adr);device(Android OS 13#Pixel 7#stock#13);"
                                            "system(CN#46007#zh)\r\n"));
    EXPECT_THAT(request,
                testing::HasSubstr("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"));
    EXPECT_THAT(request, testing::EndsWith("\r\n\r\n" + body));
}

// The answer decides: the number 1 opens the mandatory-update window under the canvas and
// keeps the package address; anything else lets the client go on, unless the answer is no
// JSON object or the gateway answered with an error.
TEST_F(StartupTest, TheAnswerOpensTheUpdateWindowLetsTheClientOnOrShowsTheErrorWindow) {
    struct Case {
        std::optional<std::string> answer;
        Outcome outcome;
    };
    const Case cases[] = {
        {R"({"code":0,"data":{"newVersion":1,"ipaUrl":"https://x/vesk.apk"}})",
         Outcome::ForceUpdate},
        {R"({"data":{"newVersion":"1","ipaUrl":"https://x/vesk.apk"}})", Outcome::ContentUpdate},
        {R"({"code":0})", Outcome::ContentUpdate},
        {"<html>Bad gateway</html>", Outcome::ErrorWindow},
        {"[1]", Outcome::ErrorWindow},
        {std::nullopt, Outcome::ErrorWindow},  // 404
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(404)"));
        Answer(c.answer);
        LuaManager::_appURL.clear();
        StartHost();
        ASSERT_EQ(CheckOutcome(), c.outcome);
        if (c.outcome == Outcome::ForceUpdate) {
            EXPECT_EQ(LuaManager::AppURL(), "https://x/vesk.apk");
            GameObject* window = GameObject::Find("ForceUpdateWindow(Clone)");
            EXPECT_EQ(window->transform()->parent(), canvas->transform());
            EXPECT_EQ(window->transform()->localPosition(), Vector3::zero());
            Frames(30);
            EXPECT_FALSE(host->isInitialized()) << "the start ends at the update window";
            EXPECT_TRUE(status->text().empty());
            engine::Object::DestroyImmediate(window);
        } else {
            EXPECT_EQ(LuaManager::AppURL(), "");
        }
        engine::Object::DestroyImmediate(host->gameObject());
        host = nullptr;
        status->SetText("");
        errorWindow->transform()->SetLocalScale(Vector3::zero());
    }
}

// A gateway that takes the request and never answers: the check times out into the error
// window, and a retry asked for while it waits starts no second check.
TEST_F(StartupTest, ACheckThatTimesOutShowsTheErrorWindowAndRetriesDoNotOverlap) {
    RawServer gateway([](std::string_view) {
        return RawServer::Answer{"", RawServer::Then::Hold};
    });
    UseGateways(Tls().TlsUrl(""), gateway.Url(""), 0.3);
    StartHost(904);
    Frames(2);
    host->OnRetryBtnClick();
    EXPECT_EQ(CheckOutcome(), Outcome::ErrorWindow);
    EXPECT_EQ(gateway.requests().size(), 1u);
    EXPECT_EQ(CountLog(engine::LogType::Warning, "the version check failed"), 1);

    host->OnRetryBtnClick();  // hides the window at once
    EXPECT_EQ(CheckOutcome(), Outcome::ErrorWindow);
    EXPECT_EQ(gateway.requests().size(), 2u);
}

// The error window grows in over 1/6 s; the retry hides it at once, fades the mask out over
// 1/6 s and runs the creation steps again. Until the check and the content update are through,
// neither the retry button's click (and its sound) nor a localized label starts the scripts.
TEST_F(StartupTest, RetryHidesTheWindowFadesTheMaskAndOnlyTheStartUpStartsTheScripts) {
    testing_support::RefusingPort refusing;
    UseGateways("https://" + refusing.Url("").substr(7), refusing.Url(""));
    UserDefault::Instance().SetBoolForKey("use_remote_code", true);
    StartHost();
    EXPECT_FALSE(viewer->activeSelf()) << "the log viewer is hidden";
    EXPECT_TRUE(host->USE_REMOTE_CODE);

    ASSERT_EQ(CheckOutcome(), Outcome::ErrorWindow);
    EXPECT_LT(errorWindow->transform()->localScale().x, 1.0f) << "the window grows in";
    Frames(10);  // 1/6 s
    EXPECT_EQ(errorWindow->transform()->localScale(), Vector3::one());
    EXPECT_EQ(mask->color(), engine::Color(0, 0, 0, 0.7f));
    EXPECT_EQ(label->shown, "retry_title") << "a label shows its key before the scripts run";
    EXPECT_FALSE(host->isInitialized());
    EXPECT_EQ(host->luaState(), nullptr);

    // Now the gateway answers; the creation steps read the switch and hide the viewer again.
    UseGateways(Tls().TlsUrl(""), refusing.Url(""));
    UserDefault::Instance().SetBoolForKey("use_remote_code", false);
    viewer->SetActive(true);
    Tap(RetryPoint());
    EXPECT_EQ(errorWindow->transform()->localScale(), Vector3::zero());
    EXPECT_FALSE(viewer->activeSelf());
    EXPECT_FALSE(host->USE_REMOTE_CODE);
    EXPECT_EQ(host->luaState(), nullptr) << "the click did not start the scripts";
    Frames(4);  // mid-way through the fade
    EXPECT_GT(mask->color().a, 0.0f);
    EXPECT_LT(mask->color().a, 0.7f);
    Frames(8);
    EXPECT_EQ(mask->color(), engine::Color(0, 0, 0, 0));

    StepNotingStatus([this] { return host->isInitialized(); });
    ASSERT_TRUE(host->isInitialized());
    // No catalog update: straight from checking to initialising.
    EXPECT_THAT(statusSeen, testing::IsSupersetOf({kChecking, kInitialising}));
    EXPECT_EQ(std::count_if(statusSeen.begin(), statusSeen.end(),
                            [](const std::string& s) { return s.starts_with("正在下载"); }),
              0);
    EXPECT_EQ(CountLog(engine::LogType::Error, "LuaManager"), 0);
}

// A newer catalog with one changed asset of 1,049,600 bytes: the progress line shows 1 M while
// it downloads, and the scripts start after it; a download that fails (the server's bytes do
// not match its catalog) does not hold the start either.
TEST_F(StartupTest, TheContentUpdateDownloadsWithAProgressLineThenStartsTheScripts) {
    testing_support::TestDirectory scratch("vesk-startup");
    fs::copy(VESK_FIXTURE_SOURCE, scratch.path() / "src", fs::copy_options::recursive);
    const std::string news(1049600, 'n');
    testing_support::WriteWholeFile(scratch.path() / "src" / "Assets" / "Texts" / "hello.txt",
                                    news);
    auto packed =
        tools::PackContent((scratch.path() / "src").string(), (scratch.path() / "served").string());
    ASSERT_TRUE(packed.ok) << packed.error;

    for (bool intact : {true, false}) {
        SCOPED_TRACE(intact ? "intact" : "damaged on the server");
        OpenContent((scratch.path() / (intact ? "cache-intact" : "cache-damaged")).string());
        Serve(scratch.path() / "served");
        if (!intact)
            Tls().WriteFile("content/Assets/Texts/hello.txt", std::string(news.size(), 'x'));
        statusSeen.clear();
        StartHost();
        StepNotingStatus([this] { return host->isInitialized(); });
        ASSERT_TRUE(host->isInitialized());
        ASSERT_GE(statusSeen.size(), 3u);
        auto first = std::find(statusSeen.begin(), statusSeen.end(), kChecking);
        ASSERT_NE(first, statusSeen.end());
        EXPECT_EQ(*std::next(first), "正在下载:0.00M/1.00M");
        EXPECT_EQ(statusSeen.back(), kInitialising);
        auto hello = Wait(content->LoadAsset<engine::TextAsset>("Assets/Texts/hello.txt"));
        ASSERT_TRUE(hello.succeeded());
        EXPECT_EQ(hello.result()->text().size() == news.size(), intact);
        if (!intact) {
            EXPECT_EQ(CountLog(engine::LogType::Warning, "the content download failed"), 1);
        }

        engine::Object::DestroyImmediate(host->gameObject());
        host = nullptr;
        status->SetText("");
    }
}

}  // namespace
