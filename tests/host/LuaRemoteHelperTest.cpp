#include "HostTest.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/lua/State.h"
#include "fixtures/ContentTest.h"
#include "host/CodeSignature.h"
#include "host/GameContentTypes.h"
#include "host/LuaManager.h"
#include "host/LuaRemoteHelper.h"
#include "host/PathHelper.h"
#include "host/RemoteCodeFolder.h"
#include "host/RemoteCodeManifest.h"
#include "host/lua_host.h"
#include "support/LocalBackend.h"
#include "support/TempSettings.h"
#include "support/TestDirectory.h"
#include "tools/RemoteCodePacker.h"

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace fs = std::filesystem;
using engine::LogType;
using testing_support::LocalBackend;

namespace {

using Files = std::map<std::string, std::string>;

const Files kFirstSet = {
    {"UI/Window/ShopWindow.lua", "return { name = 'remote shop' }\n"},
    {"a/b/c.lua", "return 'abc'  -- 甲\n"},
};

// An entry script that defines every global the host calls and records which shop it got.
constexpr const char* kEntry = R"(
shopName = require("UI.Window.ShopWindow").name
function Awake() end
function Start() end
function LuaUpdate(dt) end
function LuaFixedUpdate() end
function LuaDestroy() end
function LuaOnApplicationFocus(focused) end
function LuaOnApplicationPause(paused) end
function CreateLuaComponentByName(go, name) return {} end
)";

// Every file below `root` (links and other kinds too) with its bytes.
Files Snapshot(const fs::path& root) {
    Files files;
    if (!fs::exists(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory() && !entry.is_symlink())
            continue;
        std::string relative = entry.path().lexically_relative(root).generic_string();
        files[relative] = entry.is_regular_file() && !entry.is_symlink()
                              ? testing_support::ReadWholeFile(entry.path())
                              : "<not a regular file>";
    }
    return files;
}

std::string Signed(const std::string& bytes) {
    return CodeSignature::Sign(bytes, CodeSignature::ConfiguredSigningKey());
}

std::string Archive(const Files& scripts) {
    return tools::RemoteCodeArchive(scripts, CodeSignature::ConfiguredSigningKey());
}

// What an unpacked set holds beside its scripts: the manifest and its signature.
Files Unpacked(const Files& scripts) {
    Files files = scripts;
    files[RemoteCodeManifest::FILE_NAME] = RemoteCodeManifest::Describe(scripts);
    files[RemoteCodeManifest::SIGNATURE_NAME] = Signed(files[RemoteCodeManifest::FILE_NAME]);
    return files;
}

class RemoteCodeTest : public testing_support::HostTest {
protected:
    // The writable directory outlives each world, as the device's files outlive a restart.
    engine::World::Config WorldConfig() override {
        engine::World::Config config;
        config.persistentDataPath = data.path().string();
        return config;
    }

    static std::string Writable() { return PathHelper::GetWritablePath(); }
    static Files Scripts() { return Snapshot(Writable() + "Lua"); }

public:
    // Puts an archive (and its signature, when there is one) on the code server below
    // /code/<test>/<folder>; answers the directory's address.
    std::string Publish(const std::string& folder, const std::string& archive,
                        const std::optional<std::string>& signature) {
        std::string dir = std::string("code/") + TestName() + "/" + folder;
        LocalBackend::Shared().WriteFile(dir + "/Lua.zip", archive);
        if (signature)
            LocalBackend::Shared().WriteFile(dir + "/Lua.zip.sig", *signature);
        return LocalBackend::Shared().Url("/" + dir);
    }

protected:
    std::string PublishSigned(const std::string& folder, const Files& scripts) {
        std::string archive = Archive(scripts);
        return Publish(folder, archive, Signed(archive));
    }

    void Download(const std::string& remoteDir) {
        LuaRemoteHelper* helper = LuaRemoteHelper::Instance();
        helper->DownloadLuaCode(remoteDir);
        ASSERT_TRUE(StepUntil([helper] { return !helper->HasRunningTasks(); }));
    }

    // A fresh host, as a restart (or the next run) makes it, with the remote-code switch as
    // the start-up sequence read it.
    void StartHost(bool useRemoteCode) {
        if (host)
            engine::Object::DestroyImmediate(host->gameObject());
        host = nullptr;
        entry.reset();
        content.reset();
        NewWorld();
        Open(VESK_FIXTURE_CONTENT);
        entry = std::make_unique<engine::TextAsset>("Entry", kEntry);
        host = engine::GameObject::Create("LuaManager")->AddComponent<LuaManager>();
        host->LuaEntry = entry.get();
        host->USE_REMOTE_CODE = useRemoteCode;
        host->Initialize();
        ASSERT_TRUE(StepUntil([this] { return host->isInitialized(); }));
    }
    std::string ShopName() { return host->luaState()->GetGlobal<std::string>("shopName"); }

    static const char* TestName() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    testing_support::TestDirectory data{"vesk-remote"};
};

TEST(LuaRemoteHelperUrl, JoinsWithExactlyOneSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/code", "http://h/code/Lua.zip"},
        {"http://h/code/", "http://h/code/Lua.zip"},
        {"", "Lua.zip"},
    };
    for (const auto& [dir, url] : cases)
        EXPECT_EQ(LuaRemoteHelper::JoinUrl(dir, LuaRemoteHelper::LUA_ZIP_NAME), url) << dir;
}

TEST_F(RemoteCodeTest, ASignedArchiveTakesEffectAfterARestartWithTheSwitchOn) {
    StartHost(false);
    std::string archive = Archive(kFirstSet);
    Download(Publish("v1", archive, Signed(archive)));

    std::vector<std::string> lines;
    for (const auto& e : log()) {
        if (e.type == LogType::Info && e.message.find("Lua.zip") != std::string::npos)
            lines.push_back(e.message);
        if (e.type == LogType::Info && e.message.find("解压代码成功") != std::string::npos)
            lines.push_back(e.message);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"正在下载Lua.zip代码，请勿关闭游戏",
                                               "下载Lua.zip完成,正在解压，请勿关闭游戏",
                                               "解压代码成功，点击启用远端代码，重启生效"}));
    EXPECT_EQ(Scripts(), Unpacked(kFirstSet));
    EXPECT_EQ(testing_support::ReadWholeFile(Writable() + "Lua.zip"), archive);
    for (const char* leftover : {"Lua.new", "Lua.old", "Lua.zip.new"})
        EXPECT_FALSE(fs::exists(Writable() + leftover)) << leftover;

    // The running host was made with the switch off: the download changes nothing for it.
    EXPECT_EQ(ShopName(), "ShopWindow");
    EXPECT_EQ(host->CustomLoaderMethod("a.b.c"), std::nullopt);

    StartHost(true);
    EXPECT_EQ(ShopName(), "remote shop") << "the downloaded module wins over the asset";
    EXPECT_EQ(CountLog(LogType::Info, "Load远端代码 ->UI.Window.ShopWindow"), 1);
    EXPECT_EQ(host->CustomLoaderMethod("a.b.c"), kFirstSet.at("a/b/c.lua")) << "plain, unchanged";

    StartHost(false);
    EXPECT_EQ(ShopName(), "ShopWindow") << "switched off, the downloaded file is ignored";
    EXPECT_EQ(CountLog(LogType::Info, "Load远端代码"), 2);
}

TEST_F(RemoteCodeTest, ANewSetReplacesTheEarlierOneWhole) {
    Download(PublishSigned("v1", kFirstSet));
    const Files second = {{"a/b/c.lua", "return 'second'\n"}, {"d.lua", "return 4\n"}};
    std::string archive = Archive(second);
    // As the scripts ask for it; a trailing "/" changes nothing.
    StartHost(false);
    host->luaState()->SetGlobal("remoteDir", Publish("v2", archive, Signed(archive)) + "/");
    ASSERT_TRUE(host->luaState()->Run("LuaRemoteHelper.Instance:DownloadLuaCode(remoteDir)").ok);
    EXPECT_EQ(host->luaState()->Run<std::string>("return LuaRemoteHelper.LUA_ZIP_NAME").value,
              "Lua.zip");
    ASSERT_TRUE(StepUntil([] { return !LuaRemoteHelper::Instance()->HasRunningTasks(); }));

    EXPECT_EQ(Scripts(), Unpacked(second)) << "nothing of the first set is left";
    EXPECT_EQ(testing_support::ReadWholeFile(Writable() + "Lua.zip"), archive);
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

struct FailureCase {
    const char* name;
    std::function<std::string(RemoteCodeTest&, const std::string& folder)> remoteDir;
    const char* error;  // in the error line
    int64_t maxEntries = 0;
};

// Each failure, with no earlier set and with one, leaves the writable directory exactly as it
// was: the game goes on with the scripts it had (its assets, or the earlier verified set).
TEST_F(RemoteCodeTest, FailedDownloadsChangeNothing) {
    testing_support::RefusingPort refusing;
    auto signedArchive = [](const std::vector<std::pair<std::string, std::string>>& entries) {
        return [entries](RemoteCodeTest& t, const std::string& folder) {
            std::string archive = tools::ZipBytes(entries);
            return t.Publish(folder, archive, Signed(archive));
        };
    };
    const std::string emptyManifest = RemoteCodeManifest::Describe({});
    const std::string listed = RemoteCodeManifest::Describe({{"a.lua", "return 1"}});
    const std::pair<std::string, std::string> emptySigned = {RemoteCodeManifest::SIGNATURE_NAME,
                                                             Signed(emptyManifest)};
    const std::pair<std::string, std::string> listedSigned = {RemoteCodeManifest::SIGNATURE_NAME,
                                                              Signed(listed)};
    const std::vector<FailureCase> cases = {
        {"bad signature",
         [](RemoteCodeTest& t, const std::string& folder) {
             std::string archive = Archive(kFirstSet);
             std::string signature = Signed(archive);
             signature[10] ^= 1;
             return t.Publish(folder, archive, signature);
         },
         "the signature of the archive does not verify"},
        {"signature of another archive",
         [](RemoteCodeTest& t, const std::string& folder) {
             return t.Publish(folder, Archive(kFirstSet), Signed(Archive({})));
         },
         "the signature of the archive does not verify"},
        {"missing signature",
         [](RemoteCodeTest& t, const std::string& folder) {
             return t.Publish(folder, Archive(kFirstSet), std::nullopt);
         },
         "Lua.zip.sig下载遇到错误 ->"},
        {"archive not found",
         [](RemoteCodeTest&, const std::string&) {
             return LocalBackend::Shared().Url("/code/nothing-here");
         },
         "/code/nothing-here/Lua.zip下载遇到错误 ->"},
        {"refused", [&](RemoteCodeTest&, const std::string&) { return refusing.Url("/code"); },
         "下载遇到错误 ->"},
        {"path traversal",
         signedArchive({{"../evil.lua", "x"}, emptySigned, {"manifest.json", emptyManifest}}),
         "holds a parent reference"},
        {"too many entries",
         signedArchive({{"a.lua", "1"},
                        {"b.lua", "2"},
                        {"c.lua", "3"},
                        emptySigned,
                        {"manifest.json", emptyManifest}}),
         "more than the limit", 4},
        {"file not in the manifest",
         signedArchive(
             {{"a.lua", "return 1"}, {"stray.lua", "x"}, listedSigned, {"manifest.json", listed}}),
         "stray.lua is not in the manifest"},
        {"file unlike the manifest",
         signedArchive({{"a.lua", "return 2"}, listedSigned, {"manifest.json", listed}}),
         "a.lua does not match its manifest digest"},
        {"listed file missing", signedArchive({listedSigned, {"manifest.json", listed}}),
         "a.lua is listed in the manifest but missing"},
        {"no manifest", signedArchive({{"a.lua", "return 1"}}), "manifest.json"},
        {"manifest without its signature",
         signedArchive({{"a.lua", "return 1"}, {"manifest.json", listed}}), "manifest.json.sig"},
        {"manifest signature of another manifest",
         signedArchive({{"a.lua", "return 1"}, emptySigned, {"manifest.json", listed}}),
         "manifest.json does not verify"},
    };
    const std::string good = PublishSigned("good", kFirstSet);
    for (size_t i = 0; i < cases.size(); ++i) {
        const FailureCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::optional<testing_support::TempSettings> settings;
        std::optional<testing_support::ProcessSettingsOverride> use;
        if (c.maxEntries > 0) {
            settings.emplace(
                testing_support::SettingsWithNumber("archives", "maxEntries", c.maxEntries));
            use.emplace(settings->path());
        }
        const std::string remoteDir = c.remoteDir(*this, "case" + std::to_string(i));
        for (bool earlierSet : {false, true}) {
            fs::remove_all(Writable() + "Lua");
            fs::remove(Writable() + "Lua.zip");
            if (earlierSet) {
                Download(good);
                ASSERT_EQ(Scripts(), Unpacked(kFirstSet));
            }
            const Files before = Snapshot(Writable());
            const int errors = CountLog(LogType::Error, c.error);
            Download(remoteDir);
            EXPECT_EQ(Snapshot(Writable()), before);
            EXPECT_GE(CountLog(LogType::Error, c.error), errors + 1);
        }
    }
    EXPECT_FALSE(fs::exists(data.path() / "evil.lua"));
    EXPECT_EQ(CountLog(LogType::Info, "解压代码成功"), static_cast<int>(cases.size()));
}

TEST_F(RemoteCodeTest, FilesPutIntoTheFolderOtherwiseAreIgnoredWithAWarning) {
    Download(PublishSigned("v1", kFirstSet));
    const std::string lua = Writable() + "Lua/";
    testing_support::WriteWholeFile(lua + "UI/Window/ShopWindow.lua", "return { name = 'x' }");
    testing_support::WriteWholeFile(lua + "extra.lua", "return 'extra'");
    testing_support::WriteWholeFile(Writable() + "outside.lua", kFirstSet.at("a/b/c.lua"));
    fs::remove(lua + "a/b/c.lua");
    fs::create_symlink(Writable() + "outside.lua", lua + "a/b/c.lua");
    ASSERT_EQ(::mkfifo((lua + "fifo.lua").c_str(), 0600), 0);
    fs::create_directories(lua + "dir.lua");

    const std::pair<const char*, const char*> cases[] = {
        {"extra", "is not in the manifest"},
        {"UI.Window.ShopWindow", "does not match its manifest digest"},
        {"a.b.c", "is not a regular file"},  // a link, even to the listed content
        {"fifo", "is not a regular file"},   // refused at once, never read
        {"dir", "is not a regular file"},
    };
    RemoteCodeFolder folder;
    for (const auto& [module, warning] : cases) {
        SCOPED_TRACE(module);
        const int before = CountLog(LogType::Warning, warning);
        EXPECT_EQ(folder.Load(module), std::nullopt);
        EXPECT_EQ(CountLog(LogType::Warning, warning), before + 1);
    }
    EXPECT_EQ(CountLog(LogType::Info, "Load远端代码"), 0);

    // A manifest rewritten to vouch for the changed script is not signed by the key.
    Files rewritten = kFirstSet;
    rewritten["UI/Window/ShopWindow.lua"] = "return { name = 'x' }";
    testing_support::WriteWholeFile(lua + RemoteCodeManifest::FILE_NAME,
                                    RemoteCodeManifest::Describe(rewritten));
    EXPECT_EQ(RemoteCodeFolder().Load("UI.Window.ShopWindow"), std::nullopt);
    EXPECT_EQ(CountLog(LogType::Warning, "manifest.json does not verify"), 1);

    // Through the host: the changed module falls back to its asset and the game runs.
    StartHost(true);
    EXPECT_EQ(ShopName(), "ShopWindow");
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(RemoteCodeTest, ABrokenManifestOrAnOversizedFileIsNotTrusted) {
    Download(PublishSigned("v1", kFirstSet));
    RemoteCodeFolder folder;
    EXPECT_EQ(folder.Load("a.b.c"), kFirstSet.at("a/b/c.lua"));
    {
        testing_support::TempSettings small(
            testing_support::SettingsWithNumber("storage", "maxFileBytes", 8));
        testing_support::ProcessSettingsOverride use(small.path());
        EXPECT_EQ(folder.Load("a.b.c"), std::nullopt);
        EXPECT_EQ(CountLog(LogType::Warning, "c.lua"), 1);
    }
    testing_support::WriteWholeFile(Writable() + "Lua/manifest.json", "{\"files\": [");
    EXPECT_EQ(folder.Load("a.b.c"), std::nullopt) << "the parsed manifest is read again";
    EXPECT_EQ(CountLog(LogType::Warning, "manifest"), 1);
}

TEST(RemoteCodeFolderPaths, ModuleNamesStayInsideTheFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.c", "a/b/c.lua"},
        {"main", "main.lua"},
        {"a/b", "a/b.lua"},  // as the asset loader reads it
        {"", ""},
        {"..secret", ""},
        {"a..b", ""},
        {"a.", ""},
        {"/etc/passwd", ""},
        {"a/../../x", ""},
        {"a\\..\\x", ""},
        {"C:x", ""},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(RemoteCodeFolder::RelativePathOf(name), path) << name;
}

TEST(CodeSignatureTest, VerifiesOnlyTheSignedBytesWithTheRightKey) {
    const std::string key = CodeSignature::ConfiguredSigningKey();
    const std::string publicKey = CodeSignature::ConfiguredPublicKey();
    const std::string message = "some archive bytes";
    const std::string signature = CodeSignature::Sign(message, key);
    EXPECT_TRUE(CodeSignature::Verify(message, signature, publicKey));

    std::string otherMessage = message, otherSignature = signature;
    otherMessage[0] ^= 1;
    otherSignature[63] ^= 1;
    std::string otherKey = publicKey;
    otherKey[5] ^= 1;
    EXPECT_FALSE(CodeSignature::Verify(otherMessage, signature, publicKey));
    EXPECT_FALSE(CodeSignature::Verify(message, otherSignature, publicKey));
    EXPECT_FALSE(CodeSignature::Verify(message, signature.substr(0, 63), publicKey));
    EXPECT_FALSE(CodeSignature::Verify(message, signature, otherKey));
    EXPECT_FALSE(CodeSignature::Verify(message, "", publicKey));
}

TEST(CodeSignatureTest, KeysAreReadAsBase64OrHex) {
    const std::string raw = CodeSignature::ConfiguredPublicKey();
    ASSERT_EQ(raw.size(), CodeSignature::kKeyBytes);
    std::string hex;
    for (unsigned char c : raw)
        hex += fmt::format("{:02X}", c);
    EXPECT_EQ(CodeSignature::DecodeKey(hex), raw);
    const char* refused[] = {"", "abc", "not base64 at all, not at all, not at all!!=", "AAAA",
                             "Zm9v"};
    for (const char* text : refused)
        EXPECT_EQ(CodeSignature::DecodeKey(text), "") << text;
    EXPECT_EQ(CodeSignature::DecodeKey(hex.substr(2) + "zz"), "");
}

}  // namespace
