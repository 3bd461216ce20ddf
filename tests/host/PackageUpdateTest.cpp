/*
 * Exercises the in-app package update from address check to installer hand-off, mostly by running
 * the real windows on a test canvas and stepping frames until they have gone. The first tests
 * check the range header parser and the address rules alone; the rest share a fixture that swaps
 * in test settings, a local TLS backend, a recording installer and a recording browser opener. A
 * test sets the static package address, lets a window act on it, then compares the server's log,
 * the recorded calls, the notices on the canvas and the files on disk. Settings must be in place
 * before a window or host that depends on them is made, and a test that loops over cases clears
 * the recorders between them.
 */
#include "content/AddressableLoader.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "fixtures/ContentTest.h"
#include "host/AppUpdateWindow.h"
#include "host/ContentRange.h"
#include "host/ForceUpdateWindow.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/PackageUpdateSettings.h"
#include "host/PathHelper.h"
#include "host/PlatformHelper.h"
#include "platform/PlatformInterface.h"
#include "support/LocalBackend.h"
#include "support/TempSettings.h"
#include "support/UiFixture.h"

#include <gmock/gmock.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Ref;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSuccess = AppUpdateWindow::SUCCESS_TEXT;
constexpr const char* kFailure = AppUpdateWindow::FAILURE_TEXT;
// The middle of the mandatory-update window's button on the 720 x 1280 screen.
constexpr engine::Vector2 kUpdateButton{360, 450};

TEST(ContentRange, ReadsOnlyWhatAServerSendsForASatisfiedRange) {
    struct Case {
        const char* value;
        std::optional<ContentRange> expected;
    };
    // Both ends of a range are inclusive, so "1024-4195327" covers 4195327 - 1024 + 1 = 4194304
    // bytes. A total of "*" still parses but leaves the total empty, while a sign, a trailing
    // space or a number too large for the field makes the whole value unreadable.
    const Case cases[] = {
        {"bytes 0-1023/5000000", ContentRange{0, 1023, 5000000}},
        {"bytes 1024-4195327/5000000", ContentRange{1024, 4195327, 5000000}},
        {"bytes 0-0/1", ContentRange{0, 0, 1}},
        {"bytes 0-1023/*", ContentRange{0, 1023, std::nullopt}},
        {"bytes 0-1023/1023", std::nullopt},  // the last byte must lie inside the total
        {"bytes 10-9/100", std::nullopt},
        {"bytes */5000000", std::nullopt},
        {"bytes -5-10/100", std::nullopt},
        {"bytes +0-10/100", std::nullopt},
        {"bytes 0-10/-100", std::nullopt},
        {"bytes 0-10/100 ", std::nullopt},
        {"bytes 0-10/99999999999999999999", std::nullopt},
        {"items 0-10/100", std::nullopt},
        {"bytes 0-10", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto range = ContentRange::Parse(c.value);
        // Both sides must agree on having a value before the fields are compared. The assertion
        // ends the test on a mismatch, so c.expected is not dereferenced while empty.
        ASSERT_EQ(range.has_value(), c.expected.has_value()) << c.value;
        if (range) {
            EXPECT_EQ(range->first, c.expected->first) << c.value;
            EXPECT_EQ(range->last, c.expected->last) << c.value;
            EXPECT_EQ(range->total, c.expected->total) << c.value;
        }
    }
}

TEST(PackageUpdateSettings, OnlyHttpsAddressesOnAllowedHostsAreUsed) {
    PackageUpdateSettings settings;
    settings.allowedHosts = {"cdn.example.com", "127.0.0.1", "[::1]"};
    struct Case {
        const char* url;
        bool allowPlainHttp;
        bool allowed;
    };
    const Case cases[] = {
        {"https://cdn.example.com/vesk.apk", false, true},
        {"https://CDN.Example.com:8443/a/vesk.apk?x=1", false, true},
        {"HTTPS://127.0.0.1:1234/package/vesk.apk", false, true},
        {"https://[::1]:99/vesk.apk", false, true},
        {"", false, false},
        {"http://cdn.example.com/vesk.apk", false, false},
        {"http://cdn.example.com/vesk.apk", true, true},
        {"ftp://cdn.example.com/vesk.apk", true, false},
        {"file:///sdcard/vesk.apk", true, false},
        {"cdn.example.com/vesk.apk", false, false},
        {"https://evil.example.org/vesk.apk", false, false},
        {"https://cdn.example.com.evil.org/vesk.apk", false, false},
        {"https://cdn.example.com@evil.org/vesk.apk", false, false},
        {"https://cdn.example.com:x/vesk.apk", false, false},
        {"https://cdn.example.com/a b.apk", false, false},
        {"https:///vesk.apk", false, false},
    };
    for (const auto& c : cases) {
        settings.allowPlainHttp = c.allowPlainHttp;
        // RefusalOf answers with a reason, so an empty text means the address may be used.
        EXPECT_EQ(settings.RefusalOf(c.url).empty(), c.allowed) << c.url;
    }
    EXPECT_FALSE(PackageUpdateSettings{}.RefusalOf("https://cdn.example.com/a").empty())
        << "no allowed hosts: nothing is allowed";
}

// An installer that notes what it was given and answers as told.
class StandInPlatform : public PlatformInterface {
public:
    bool InstallApk(const std::string& apkPath) override {
        installed.push_back(apkPath);
        // The file is read during the call, so the bytes kept are those present at the moment of
        // the hand-off, whatever happens to the file later.
        installedBytes = testing_support::ReadWholeFile(apkPath);
        return answer;
    }
    bool answer = true;
    std::vector<std::string> installed;
    std::string installedBytes;
};

// Notes the window's progress at the end of every frame, until the window goes.
class ProgressProbe : public engine::Cloneable<ProgressProbe, engine::Behaviour> {
public:
    explicit ProgressProbe(std::vector<std::pair<float, std::string>>* readings)
        : m_readings(readings) {}

protected:
    // The probe has to sit on the window's own object, because it looks for AppUpdateWindow there
    // and for the slider beneath it. front() relies on at least one slider being found.
    void LateUpdate() override {
        auto* slider = gameObject()->GetComponentsInChildren<engine::Slider>(true).front();
        auto* window = gameObject()->GetComponent<AppUpdateWindow>();
        m_readings->emplace_back(slider->value(), window->_percentText->text());
    }

private:
    // Not owned: the list belongs to the fixture and has to outlive the window that carries the
    // probe.
    std::vector<std::pair<float, std::string>>* m_readings;
};

// The process's own settings with the test's changes: the development CA of the backend, plain
// http where a raw peer needs it, and the gateway a host's version check asks.
std::string TestSettings(const std::string& caFile, bool allowPlainHttp,
                         const std::string& gateway) {
    std::ifstream in(engine::Settings::DefaultPath(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The sections "tls", "packageUpdate" and "hosts" and the members set below must already be in
    // the process's settings, since rapidjson's operator[] looks a member up and does not add it.
    // Passing the allocator to SetString copies the text into the document, so nothing refers to
    // the arguments afterwards.
    rapidjson::Document document;
    document.Parse(text.c_str());
    auto& allocator = document.GetAllocator();
    document["tls"]["caFile"].SetString(caFile.c_str(), allocator);
    document["packageUpdate"]["allowPlainHttp"].SetBool(allowPlainHttp);
    // Both gateways get the same address, so the host's version check ends up at the same place
    // whichever of the two it picks.
    document["hosts"]["gatewayProduction"].SetString(gateway.c_str(), allocator);
    document["hosts"]["gatewayBeta"].SetString(gateway.c_str(), allocator);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// One TLS backend for the whole test process.
testing_support::LocalBackend& Backend() {
    // Built on the first call and kept until the process ends, so files written by one test are
    // still served in later ones. Tests that count requests therefore need file names of their
    // own.
    static testing_support::LocalBackend backend(/*tls=*/true);
    return backend;
}

// Holds what the update tests share: the replaced settings, the recorders for installer and
// browser, and helpers that open a window and wait for its end. The address, the platform and the
// installer are process-wide state, which is why TearDown puts them back.
class PackageUpdateTest : public testing_support::UiFixture<testing_support::ContentTest> {
protected:
    // The settings come first, so that the base set-up and everything loaded after it already run
    // under them. The content types are registered before the content that may use them is opened,
    // and the previous installer is kept for TearDown.
    void SetUp() override {
        UseSettings(/*allowPlainHttp=*/false);
        UiFixture::SetUp();
        RegisterGameContentTypes();
        Open(VESK_DEMO_CONTENT);
        engine::Application::SetUrlOpener(
            [this](const std::string& url) { opened.push_back(url); });
        m_previousPlatform = PlatformInterface::ReplaceInstanceForTesting(&platform);
    }
    // The recording installer is a member of this fixture, so the process must stop pointing at it
    // before the fixture goes. The settings stay in force through the base tear-down, and the
    // override is dropped before the temporary file it names.
    void TearDown() override {
        PlatformInterface::ReplaceInstanceForTesting(m_previousPlatform);
        PlatformHelper::SetPlatformForTesting(PlatformHelper::kAndroidPlayer);
        LuaManager::_appURL.clear();
        UiFixture::TearDown();
        m_override.reset();
        m_settings.reset();
    }

    // Without a gateway of its own, a host's version check meets a port that refuses.
    void UseSettings(bool allowPlainHttp, std::string gateway = {}) {
        // Only the scheme at the start of the address is rewritten, so the port remains the one
        // that refuses connections.
        if (gateway.empty())
            gateway = std::regex_replace(m_refusingGateway.Url(""), std::regex("^http:"), "https:");
        // The old override goes before its settings file is replaced, so the process is not left
        // pointing at a removed file. This makes a second call within one test possible, as in the
        // gateway test.
        m_override.reset();
        m_settings = std::make_unique<testing_support::TempSettings>(
            TestSettings(Backend().certificate().string(), allowPlainHttp, gateway));
        m_override = std::make_unique<testing_support::ProcessSettingsOverride>(m_settings->path());
    }

    // The window, held from the moment it is made: it may be gone again by the time the load
    // has ended.
    Ref<GameObject> LoadWindow(const char* key) {
        // The callback writes to this local by reference, so the load has to be finished before
        // the function returns. A Ref turns false once its object is destroyed, and callers use
        // that to see a window's end.
        Ref<GameObject> window;
        auto task = AddressableLoader().LoadPrefab(
            key, nullptr, canvas->transform(), engine::Vector3::zero(),
            engine::Quaternion::identity(), [&](GameObject* made) { window = made; });
        EXPECT_TRUE(StepUntil([&] { return task.done(); }));
        return window;
    }

    // Opens the mandatory-update window on `url`, taps its button as a player would and steps
    // until the download window has come and gone.
    bool UpdateThroughTheButton(const std::string& url) {
        // The result is true only if the mandatory-update window loads, the tap brings up the
        // download window and that window goes again within the waiting time. A false result does
        // not say which of these steps was missed.
        LuaManager::_appURL = url;
        Ref<GameObject> force = LoadWindow(LuaManager::FORCE_UPDATE_WINDOW);
        if (!force)
            return false;
        Tap(kUpdateButton);
        Ref<GameObject> window;
        auto opens = [&] {
            window = GameObject::Find("AppUpdateWindow(Clone)");
            return window.get() != nullptr;
        };
        // One look before stepping picks up a window the tap has already made. The probe is added
        // right after it is found, so that progress is recorded from as early a frame as possible.
        if (!opens() && !StepUntil(opens))
            return false;
        window->AddComponent<ProgressProbe>(&readings);
        EXPECT_FALSE(force) << "the mandatory-update window makes way for the download";
        return StepUntil([&] { return !window; });
    }
    // Opens the download window straight away on `url` and steps until it has gone.
    bool UpdateFinishes(const std::string& url) {
        // The address has to be set before the load, because the window acts on it by itself and
        // can be finished within its first frame. In that case LoadWindow returns a Ref that is
        // already false, which the wait accepts.
        LuaManager::_appURL = url;
        Ref<GameObject> window = LoadWindow(ForceUpdateWindow::APP_UPDATE_WINDOW);
        return StepUntil([&] { return !window; });
    }
    // Clears what one case left behind for the next.
    void Forget() {
        // A notice is recognised by its label, and its root is the label's parent, so the parent
        // is what gets destroyed. The frame stepped afterwards lets the destruction take effect
        // before the next case counts notices.
        for (auto* label : canvas->gameObject()->GetComponentsInChildren<engine::SdfTextUGUI>(true))
            engine::Object::Destroy(label->gameObject()->transform()->parent()->gameObject());
        StepFrames();
        opened.clear();
        readings.clear();
        platform.installed.clear();
        platform.installedBytes.clear();
    }

    // The texts of the notices shown so far, in the order they were made.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> texts;
        // Any SdfTextUGUI label under the canvas counts as a notice, so a window using that label
        // type would show up here as well.
        for (auto* label : canvas->gameObject()->GetComponentsInChildren<engine::SdfTextUGUI>())
            texts.push_back(label->text());
        return texts;
    }
    // Every file of the writable directory that belongs to the package.
    static std::vector<std::string> PackageFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(PathHelper::GetWritablePath())) {
            std::string name = entry.path().filename().string();
            // The match is on part of the name, so a partial file with something added before or
            // after "update.apk" is listed too. The directory's order is unspecified, which does
            // not matter as long as the tests expect one name or none.
            if (name.find("update.apk") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }
    // The name is appended as it is, so the writable path has to end in a separator.
    static std::string PackagePath() { return PathHelper::GetWritablePath() + "update.apk"; }

    // The Range headers nginx saw for `path`, once `count` requests of it are in its log.
    std::vector<std::string> RangesAsked(const std::string& path, size_t count) {
        // Also fills `clients`, with one entry for each range in the same order. The path becomes
        // part of the regular expression unescaped, so a dot in it matches any character.
        std::vector<std::string> ranges;
        const std::regex line("\"GET " + path +
                              " HTTP[^\"]*\" \\d+ \\d+ range=\"([^\"]*)\" client=\"([^\"]*)\"");
        // The log is polled because an entry may be written after the client has its answer. Each
        // try reads the file from the start and clears both lists first, so nothing is counted
        // twice. If the wait runs out, the ranges found so far are returned and the caller's
        // comparison fails.
        StepUntil(
            [&] {
                ranges.clear();
                clients.clear();
                std::ifstream log(Backend().dir() / "logs" / "access.log");
                for (std::string text; std::getline(log, text);) {
                    std::smatch match;
                    if (std::regex_search(text, match, line)) {
                        ranges.push_back(match[1]);
                        clients.push_back(match[2]);
                    }
                }
                return ranges.size() >= count;
            },
            10);
        return ranges;
    }

    StandInPlatform platform;
    std::vector<std::string> opened;
    std::vector<std::pair<float, std::string>> readings;
    // Filled by RangesAsked and valid for its latest call only.
    std::vector<std::string> clients;

private:
    testing_support::RefusingPort m_refusingGateway;
    std::unique_ptr<testing_support::TempSettings> m_settings;
    // Declared after m_settings so that it is destroyed first; the override then ends before the
    // file it names, even without TearDown.
    std::unique_ptr<testing_support::ProcessSettingsOverride> m_override;
    PlatformInterface* m_previousPlatform = nullptr;
};

}  // namespace

namespace {

TEST_F(PackageUpdateTest, ProgressIsTheShareReceivedInPercentWithTwoDecimals) {
    GameObject* object = NewUiObject("Window", canvas->transform());
    // The order matters: the object is inactive before the component is added, so the window does
    // not begin its work on being added.
    object->SetActive(false);  // no download: only the display is under test
    auto* window = object->AddComponent<AppUpdateWindow>();
    window->_sliderBar = object->AddComponent<engine::Slider>();
    window->_percentText =
        NewUiObject("Percent", object->transform())->AddComponent<engine::Text>();
    struct Case {
        int64_t cur, total;
        float fraction;
        const char* text;
    };
    // For 1024 of 5000000 the fraction is 0.0002048, or 0.02048 percent, shown as "0.02%". The
    // slider gets the unrounded fraction; only the text is cut to two decimals.
    const Case cases[] = {
        {0, 1, 0.0f, "0.00%"},         {1024, 5000000, 1024.0f / 5000000.0f, "0.02%"},
        {1, 3, 1.0f / 3.0f, "33.33%"}, {5000000, 5000000, 1.0f, "100.00%"},
        {7000, 5000, 1.0f, "100.00%"},  // never past the end
        {-5, 100, 0.0f, "0.00%"},       // a negative count is none
        {500, 0, 1.0f, "100.00%"},      // no size yet: what came is the whole
        {0, 0, 0.0f, "0.00%"},          // nothing at all reads as nothing, not NaN
    };
    for (const auto& c : cases) {
        window->SetProgress(c.cur, c.total);
        // EXPECT_EQ compares floats exactly, so the slider has to hold precisely the quotient from
        // the table.
        EXPECT_EQ(window->_sliderBar->value(), c.fraction) << c.cur << "/" << c.total;
        EXPECT_EQ(window->_percentText->text(), c.text) << c.cur << "/" << c.total;
    }
}

TEST_F(PackageUpdateTest, ThePackageComesInRangesAndGoesWholeToTheInstaller) {
    struct Case {
        const char* name;
        const char* location;
        size_t size;
        std::vector<std::string> ranges;
        bool installerStarts;
        std::vector<std::string> prompts;
        bool browser;
    };
    // The first request asks for 1024 bytes, because the size is not known yet; even the 700-byte
    // package is asked for as 0-1023. Later ranges take up to 4194304 bytes: 1024 + 4194304 =
    // 4195328 starts the third, which stops at the last byte, 4999999. The success notice comes
    // before the installer answers, so an installer that does not start yields both notices and
    // then the browser.
    const std::vector<Case> cases = {
        {"ranges honoured",
         "/package/",
         5000000,
         {"bytes=0-1023", "bytes=1024-4195327", "bytes=4195328-4999999"},
         true,
         {kSuccess},
         false},
        {"ranges ignored: the whole package in the first answer",
         "/package-norange/",
         5000000,
         {"bytes=0-1023"},
         true,
         {kSuccess},
         false},
        {"exactly one first range", "/package/", 1024, {"bytes=0-1023"}, true, {kSuccess}, false},
        {"smaller than the first range",
         "/package/",
         700,
         {"bytes=0-1023"},
         true,
         {kSuccess},
         false},
        {"the installer does not start",
         "/package/",
         1024,
         {"bytes=0-1023"},
         false,
         {kSuccess, kFailure},
         true},
    };
    // Each package has a name of its own in this process, so the server's log tells its requests
    // apart from any earlier run's.
    static unsigned serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        const std::string file = "vesk-" + std::to_string(++serial) + ".apk";
        const std::string package = testing_support::PatternBytes(c.size, serial);
        Backend().WriteFile("package/" + file, package);
        // The answer has to be set before the update runs, because InstallApk returns it on the
        // spot. Forget leaves it alone, so each case sets its own.
        platform.answer = c.installerStarts;
        const std::string url = Backend().TlsUrl(c.location + file);

        ASSERT_TRUE(UpdateThroughTheButton(url));
        // This call must come before the loop below, as it is what fills `clients`.
        EXPECT_EQ(RangesAsked(c.location + file, c.ranges.size()), c.ranges);
        for (const auto& client : clients)
            EXPECT_EQ(client, LuaManager::GetQuandrelClient());
        ASSERT_THAT(platform.installed, ElementsAre(PackagePath()));
        // The comparison sits inside EXPECT_TRUE so that a mismatch does not print megabytes of
        // package bytes.
        EXPECT_TRUE(platform.installedBytes == package) << "the installed file is the served one";
        // The probe must have seen at least one frame before back() may be used.
        ASSERT_FALSE(readings.empty());
        EXPECT_EQ(readings.back(), std::make_pair(1.0f, std::string("100.00%")));
        EXPECT_EQ(Prompts(), c.prompts);
        EXPECT_EQ(opened, c.browser ? std::vector<std::string>{url} : std::vector<std::string>{});
        // The finished package stays on disk after the hand-off, even when the installer does not
        // start.
        EXPECT_THAT(PackageFiles(), ElementsAre("update.apk")) << "no partial file is left";
    }
}

// A download that fails for any reason: the notice, the browser, and no package.
#define EXPECT_FAILED_DOWNLOAD(url)                    \
    do {                                               \
        EXPECT_THAT(Prompts(), ElementsAre(kFailure)); \
        EXPECT_THAT(opened, ElementsAre(url));         \
        EXPECT_THAT(platform.installed, IsEmpty());    \
        EXPECT_THAT(PackageFiles(), IsEmpty());        \
    } while (false)

// A raw answer with a Content-Range; `body` may be shorter than `contentLength` (then the
// connection closes early).
testing_support::RawServer::Answer Partial(const std::string& contentRange, size_t contentLength,
                                           std::string_view body) {
    std::string head =
        "HTTP/1.1 206 Partial Content\r\nContent-Length: " + std::to_string(contentLength) + "\r\n";
    // An empty contentRange leaves the header out altogether, which the case without a
    // Content-Range relies on.
    if (!contentRange.empty())
        head += "Content-Range: " + contentRange + "\r\n";
    return {head + "Connection: close\r\n\r\n" + std::string(body)};
}

TEST_F(PackageUpdateTest, AnAnswerThatIsNotTheRangeAskedForFailsTheDownload) {
    // The raw server speaks plain http, which SetUp's settings refuse; without this call each case
    // would end at the address check.
    UseSettings(/*allowPlainHttp=*/true);
    const std::string package = testing_support::PatternBytes(3000);
    // The slices below are views into `package`, so it has to stay alive and unchanged while the
    // answers are built.
    const std::string_view bytes = package;
    const auto firstRange = Partial("bytes 0-1023/3000", 1024, bytes.substr(0, 1024));
    struct Case {
        const char* name;
        std::vector<testing_support::RawServer::Answer> answers;
        const char* logged;
    };
    // With 3000 bytes the second range is 1024-2999, which is 1976 bytes. Several cases differ
    // from a good answer in one point only: the short range declares and sends 500 bytes, so the
    // transfer itself succeeds, and the whole-package answer sends 1976 bytes, so only its status
    // 200 gives it away. The dropped connection instead promises 1976 bytes and sends 900.
    const std::vector<Case> cases = {
        {"the connection drops inside the second range",
         {firstRange, Partial("bytes 1024-2999/3000", 1976, bytes.substr(1024, 900))},
         "of the package failed"},
        {"a short second range",
         {firstRange, Partial("bytes 1024-2999/3000", 500, bytes.substr(1024, 500))},
         "500 bytes came for a range of 1976"},
        {"the whole package for the second range",
         {firstRange, testing_support::RawServer::Whole(bytes.substr(1024))},
         "whole package (200) for a later range"},
        {"another range than the one asked",
         {firstRange, Partial("bytes 0-1975/3000", 1976, bytes.substr(0, 1976))},
         "another range"},
        {"the package size changes",
         {firstRange, Partial("bytes 1024-2999/4000", 1976, bytes.substr(1024))},
         "size changed"},
        {"no Content-Range on a later range",
         {firstRange, Partial("", 1976, bytes.substr(1024))},
         "no Content-Range"},
        {"an unknown total",
         {Partial("bytes 0-1023/*", 1024, bytes.substr(0, 1024))},
         "no package size"},
        {"a first range longer than asked",
         {Partial("bytes 0-2047/3000", 2048, bytes.substr(0, 2048))},
         "another range"},
        {"a total beyond the limit",
         {Partial("bytes 0-1023/3000000000", 1024, bytes.substr(0, 1024))},
         "more than the"},
        {"a garbled Content-Range",
         {Partial("bytes 0-1023/3000/3000", 1024, bytes.substr(0, 1024))},
         "unreadable Content-Range"},
        {"an error status",
         {testing_support::RawServer::Whole("gone", 404)},
         "of the package failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        // Declared before the server, whose handler uses it by reference, and atomic because the
        // handler may run on another thread than the test.
        std::atomic<size_t> served{0};
        // served++ yields the count before this request, which is the index of its answer.
        // Requests beyond the list get the last answer again, yet still raise the count, so a
        // retry shows up in the comparison below.
        testing_support::RawServer server(
            [&](std::string_view) { return c.answers[std::min(served++, c.answers.size() - 1)]; });
        const std::string url = server.Url("/vesk.apk");
        // The count is taken before and after, since earlier cases in the loop may have logged the
        // same text.
        const int errorsBefore = CountLog(engine::LogType::Error, c.logged);
        ASSERT_TRUE(UpdateFinishes(url));
        EXPECT_EQ(served, c.answers.size()) << "no range is asked for again";
        EXPECT_GT(CountLog(engine::LogType::Error, c.logged), errorsBefore);
        EXPECT_FAILED_DOWNLOAD(url);
    }
}

TEST_F(PackageUpdateTest, AFullDiskFailsTheDownloadAndLeavesNoFile) {
    // At 5000 bytes the package needs a second range, so the download is still under way when
    // writing starts to fail.
    Backend().WriteFile("package/vesk.apk", testing_support::PatternBytes(5000));
    const std::string url = Backend().TlsUrl("/package/vesk.apk");
    // The disk fills after the first range.
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(
        [](const fs::path&, size_t written) { return written < 1024; });
    // The result is kept and the hook removed before anything is asserted. ASSERT_TRUE returns
    // from the test on failure, and a hook left in place would make writes fail in later tests.
    const bool finished = UpdateFinishes(url);
    engine::platform::AtomicFileWriter::SetFailureHookForTesting(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_GT(CountLog(engine::LogType::Error, "update.apk"), 0);
    EXPECT_FAILED_DOWNLOAD(url);
}

TEST_F(PackageUpdateTest, ARefusedAddressFetchesNothingAndOpensNoBrowser) {
    // The file is really there, so the plain http case ends because of its address and not because
    // of a missing package.
    Backend().WriteFile("package/vesk.apk", testing_support::PatternBytes(2048));
    struct Case {
        std::string url;
        const char* logged;
    };
    const Case cases[] = {
        {"", "the package address is empty"},
        {Backend().Url("/package/vesk.apk"), "not https"},
        {"https://example.invalid/package/vesk.apk", "is not among packageUpdate.allowedHosts"},
        {"https://127.0.0.1@example.invalid/vesk.apk", "user information"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Forget();
        const int errorsBefore = CountLog(engine::LogType::Error, c.logged);
        ASSERT_TRUE(UpdateFinishes(c.url));
        EXPECT_GT(CountLog(engine::LogType::Error, c.logged), errorsBefore);
        EXPECT_THAT(Prompts(), ElementsAre(kFailure));
        EXPECT_THAT(opened, IsEmpty());
        EXPECT_THAT(platform.installed, IsEmpty());
        EXPECT_THAT(PackageFiles(), IsEmpty());
    }
}

TEST_F(PackageUpdateTest, TheNoticeFadesInStaysFadesOutAndGoesAfterTheWindow) {
    // The notice hangs from the canvas and not from the window, so it is still there once the
    // window has gone.
    ASSERT_TRUE(UpdateFinishes(""));  // refused at once: the window goes in its first frame
    auto notices = canvas->gameObject()->GetComponentsInChildren<engine::CanvasGroup>();
    ASSERT_EQ(notices.size(), 1u);
    Ref<engine::CanvasGroup> group = notices.front();
    EXPECT_LT(group->alpha(), 1.0f);
    // The times follow from 20 ms a frame: 25 frames make 0.5 s, 70 make 1.4 s and 105 make 2.1 s.
    StepFrames(25);  // 0.5 s: faded in, held
    EXPECT_EQ(group->alpha(), 1.0f);
    StepFrames(45);  // 1.4 s: fading out
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    StepFrames(35);  // 2.1 s: gone
    // The Ref turning false shows that the notice was destroyed and not merely faded to zero.
    EXPECT_FALSE(group);
    EXPECT_THAT(Prompts(), IsEmpty());
}

TEST_F(PackageUpdateTest, TheButtonNeverStartsTheScriptsOfAHostThatIsNotRunning) {
    // The host exists but has not been initialized; the checks on its state below show that
    // neither path through the button starts it.
    auto* host = GameObject::Create("LuaManager")->AddComponent<LuaManager>();
    Backend().WriteFile("package/vesk.apk", testing_support::PatternBytes(2048));
    const std::string url = Backend().TlsUrl("/package/vesk.apk");

    // Off the phone the button only opens the browser, as often as it is pressed, and never on
    // an address it must refuse.
    PlatformHelper::SetPlatformForTesting(7);
    Ref<GameObject> force = LoadWindow(LuaManager::FORCE_UPDATE_WINDOW);
    ASSERT_TRUE(force);
    Tap(kUpdateButton);
    EXPECT_EQ(CountLog(engine::LogType::Error, "the package address is empty"), 1);
    // The address changes while the window is already open. The taps that follow use the new one,
    // so the button reads it at each press and not when the window is made.
    LuaManager::_appURL = url;
    Tap(kUpdateButton);
    Tap(kUpdateButton);
    // These frames give a download window time to appear, so that its absence below means
    // something.
    StepFrames(5);
    EXPECT_THAT(opened, ElementsAre(url, url));
    EXPECT_TRUE(force) << "the window stays";
    EXPECT_EQ(GameObject::Find("AppUpdateWindow(Clone)"), nullptr);
    EXPECT_FALSE(host->isInitialized());
    EXPECT_EQ(host->luaState(), nullptr);
    // UpdateThroughTheButton loads a mandatory-update window of its own, so the one from the first
    // half is removed to leave a single button under the tap.
    engine::Object::Destroy(force.get());
    opened.clear();

    // On the phone it downloads; the host stays as it was all the same.
    PlatformHelper::SetPlatformForTesting(PlatformHelper::kAndroidPlayer);
    ASSERT_TRUE(UpdateThroughTheButton(url));
    EXPECT_THAT(platform.installed, ElementsAre(PackagePath()));
    EXPECT_FALSE(host->isInitialized());
    EXPECT_EQ(host->luaState(), nullptr);
}

TEST_F(PackageUpdateTest, AGatewayThatDemandsANewBuildEndsInTheInstaller) {
    const std::string package = testing_support::PatternBytes(6000, 99);
    Backend().WriteFile("package/demanded.apk", package);
    const std::string url = Backend().TlsUrl("/package/demanded.apk");
    // The answer is in place before the host is made, because the host asks the gateway without
    // being told to. The address is put into the JSON unescaped, which works as long as it holds
    // no quotes or backslashes.
    Backend().WriteFile("gateway/upgradeClient.json",
                        R"({"code":0,"data":{"newVersion":1,"ipaUrl":")" + url + R"("}})");
    // Replaces the settings from SetUp, whose gateway refuses connections. It has to happen before
    // the LuaManager below is created, or the version check could go to the old gateway.
    UseSettings(/*allowPlainHttp=*/false, Backend().TlsUrl(""));
    auto* host = GameObject::Create("LuaManager")->AddComponent<LuaManager>();

    // Here the host opens the window itself, after reading the gateway's answer; the test loads
    // none.
    ASSERT_TRUE(StepUntil([] { return GameObject::Find("ForceUpdateWindow(Clone)") != nullptr; }));
    EXPECT_EQ(LuaManager::AppURL(), url);
    Tap(kUpdateButton);
    // The wait is for the installer call and not for the window's end, so the bytes recorded by
    // then can be compared at once.
    ASSERT_TRUE(StepUntil([&] { return !platform.installed.empty(); }));
    EXPECT_TRUE(platform.installedBytes == package);
    EXPECT_THAT(opened, IsEmpty());
    EXPECT_FALSE(host->isInitialized()) << "the game never starts from this path";
}

}  // namespace
