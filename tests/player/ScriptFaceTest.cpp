// What a script meets, through the real player: a table of script calls is packed into content
// with `veskhost pack`, run with `veskhost run`, and every row's answer compared; then
// `veskhost api-stubs` must describe the same names and types.
#include "DemoStartup.h"
#include "PlayerBackend.h"
#include "support/BuiltProgram.h"
#include "support/LocalBackend.h"
#include "support/QuietGlobals.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::BuiltProgram;
using testing_support::ReadWholeFile;
using testing_support::RunProgram;
using testing_support::WriteWholeFile;

struct Row {
    const char* name;
    const char* code;      // the body of a Lua function
    const char* expected;  // "= value" (shown with %q for strings), or "! part of the error"
};

// clang-format off
const Row kRows[] = {
    // The cipher and the digests: a nil text is the empty one where the store says so.
    {"EncryptNil", "return EncryptionHandler.Encrypt(nil)", "= \"\""},
    {"DecryptNil", "return EncryptionHandler.Decrypt(nil)", "= \"\""},
    {"MD5ByFileNil", "return EncryptionHandler.GetMD5ByFile(nil)", "= \"\""},
    {"MD5Nil", "return EncryptionHandler.GetMD5(nil)", "! string expected, got nil"},
    {"HmacCountsUnits", "return EncryptionHandler.GetHMAC_SHA256HEX('k', '\xF0\x9F\x98\x80') "
                        "== EncryptionHandler.GetHMAC_SHA256HEX('k', '?" "?')", "= true"},
    // Enciphered string dictionary: nil enciphers to "", as "" does.
    {"EncDictNilValue", "local d = EncryptedStringDict.Create('face_enc.dat', true) "
                        "d:Set('k', nil) return d:Get('k')", "= \"\""},
    {"EncDictNilKey", "local d = EncryptedStringDict.Create('face_enc.dat', true) "
                      "d:Set(nil, 'v') local before = d:Get(nil) d:Serialize() "
                      "return before .. '|' .. EncryptedStringDict.Create('face_enc.dat', true):Get(nil)",
     "= \"v|\""},
    {"EncDictNilTyped", "local d = EncryptedStringDict.Create('face_enc.dat', true) "
                        "d:SetInteger(nil, 5) return d:GetInteger(nil) + d:GetInteger('absent')", "= 5"},
    {"PlainDictNilKey", "return EncryptedStringDict.Create('face_plain.dat', false):Get(nil)",
     "! key must not be nil"},
    {"PlainDictNilValue", "local d = EncryptedStringDict.Create('face_plain.dat', false) "
                          "d:Set('k', nil) d:Serialize() local again = "
                          "EncryptedStringDict.Create('face_plain.dat', false) "
                          "return d:Get('k') .. '|' .. #again:GetKeys()", "= \"|0\""},
    // The plain sister takes no nil at all, and the failed call stores nothing.
    {"SimpleDictNilValue", "local d = SimpleFileStringDict.Create('face_simple.dat') "
                           "d:Set('a', '1') d:Serialize() local ok = pcall(d.Set, d, 'k', nil) "
                           "d:Serialize() local again = SimpleFileStringDict.Create('face_simple.dat') "
                           "return tostring(ok) .. '|' .. again:Get('a') .. '|' .. again:Get('k')",
     "= \"false|1|\""},
    {"SimpleDictNilKey", "return SimpleFileStringDict.Create('face_simple.dat'):Get(nil)",
     "! string expected, got nil"},
    {"IntDictNilValue", "local d = EncryptedDict.Create('face_int.dat') d:Set(7, nil) "
                        "return d:Get(7) .. '|' .. d:GetEncodedCodes(7)", "= \"|\""},
    // Preferences: a nil key is no key, a nil string value is ignored, a nil default answers nil.
    {"PrefNilKey", "local u = UserDefault.Instance u:SetStringForKey(nil, 'v') "
                   "return u:GetStringForKey(nil) .. '|' .. u:GetIntegerForKeyWithDefault(nil, 3)",
     "= \"|3\""},
    {"PrefNilValue", "local u = UserDefault.Instance u:SetStringForKey('face', 'kept') "
                     "u:SetStringForKey('face', nil) return u:GetStringForKey('face')", "= \"kept\""},
    {"PrefNilDefault", "return UserDefault.Instance:GetStringForKeyWithDefault('absent', nil)",
     "= nil"},
    {"PrefIsOneObject", "return rawequal(UserDefault.Instance, UserDefault.Instance)", "= true"},
    {"RemoveFileNil", "return FileHelper.RemoveFile(nil)", "= false"},
    // Base32: constructible, and lengths count UTF-16 units ("😀" is two, "中" one).
    {"Base32Constructs", "return IsInstanceOf(Base32(), Base32)", "= true"},
    {"Base32NonBmpIsTwo", "local z = Base32.Encode(0):sub(1, 1) local t = Base32.Encode(123456) "
                          "return Base32.Decode(t:sub(1, 5) .. '\xF0\x9F\x98\x80') == "
                          "Base32.Decode(t:sub(1, 5) .. z .. z) and Base32.Decode(t:sub(1, 5) .. z .. z) ~= 0 "
                          "and Base32.Decode(t:sub(1, 6) .. '\xF0\x9F\x98\x80') == 0 "
                          "and Base32.Decode(t:sub(1, 6) .. '\xE4\xB8\xAD') == Base32.Decode(t:sub(1, 6) .. z)",
     "= true"},
    {"Base32DecodeNil", "return Base32.Decode(nil)", "! string expected, got nil"},
    // Constants stay what they are.
    {"ClientVersionIsConstant", "LuaManager.CLIENT_VERSION = 'x'",
     "! 'LuaManager.CLIENT_VERSION' is a constant and cannot be assigned"},
    {"ClientVersionUnchanged", "pcall(function() LuaManager.CLIENT_VERSION = 'x' end) "
                               "return LuaManager.CLIENT_VERSION", "= \"2.9.14\""},
    {"DictVersionIsConstant", "EncryptedDict.DATA_FORMAT_VERSION = 2",
     "! 'EncryptedDict.DATA_FORMAT_VERSION' is a constant"},
    {"ChannelIsConstant", "Quandrel.Channels.QIHOO = 1",
     "! 'Quandrel.Channels.QIHOO' is a constant"},
    {"ChannelsByPairs", "local n = 0 for _ in pairs(Quandrel.Channels) do n = n + 1 end "
                        "return n .. '|' .. Quandrel.Channels.QIHOO", "= \"156|21\""},
    // Vectors of both sizes (pointer positions are two-dimensional).
    {"Vector2Values", "return Vector2(3, 4).magnitude .. '|' .. tostring(Vector2(1, 2) + Vector2.one)",
     "= \"5.0|(2.00, 3.00)\""},
    // The platform service lives in its namespace.
    {"PlatformInNamespace", "return Plinth.PlatformInterface.Instance:GetChannel()", "= 100"},
    {"NoBarePlatformGlobal", "return PlatformInterface", "= nil"},
    // The host's services take a nil list as nil.
    {"LocalizedTextNilList", "return LuaManager.Instance:GetLocalizedText('hello', nil)",
     "= \"hello:nil\""},
    {"LocalizedTextList", "return LuaManager.Instance:GetLocalizedText('hello', {'a', 'b'})",
     "= \"hello:2\""},
    // The start-up's members: the identity header, the package address, the retry.
    {"QuandrelClient", "return LuaManager.GetQuandrelClient():match('^ver%(1%.0%);game%(vesk#C100#2%.9%.14#adr%);device%(.*#stock#.*%);system%(CN#46007#zh%)$') ~= nil "
                       "and LuaManager.AppURL", "= \"\""},
    {"RetryIsAMethod", "return type(LuaManager.Instance.OnRetryBtnClick)", "= \"function\""},
    // The start-up scene's language model, over the demo's table of two languages.
    {"LanguageFromTheScene", "local m = LocalizationModel.Instance "
                             "return LocalizationModel.GetLanguageDescKey(m:GetCurLanguage()) .. '|' .. "
                             "#m:GetLanguageOptions() .. '|' .. m.sdfFont.name .. '|' .. "
                             "m:GetSdfMaterial(SdfMaterialType.Title).name", "= \"lang_zhcn|2|Hans|HansTitle\""},
    {"LanguageNames", "return LocalizationModel.GetLanguageDescKey(Language.EN_US) .. '|' .. "
                      "LocalizationModel.FromString('fr') .. '|' .. LocalizationModel.FromString('FR')",
     "= \"lang_en|0|4\""},
    // Loads that hand back their task.
    {"PrefabTaskRuns", "local task = AddressableLoader():LoadPrefab('Prefabs/Window/Probe.prefab', "
                       "nil, nil, Vector3.zero, Quaternion.identity, nil) "
                       "task:ContinueWith(function(t) print('ROW PrefabTaskEnds = ' .. tostring(t.IsCompleted) "
                       ".. '|' .. tostring(t.IsFaulted) .. '|' .. tostring(Object.Find('Probe(Clone)') ~= nil)) "
                       "Application.Quit() end) return task.IsCompleted", "= false"},
    {"PrefabTaskWithoutKey", "local task = AddressableLoader():LoadPrefab(nil, nil, nil, Vector3.zero, "
                             "Quaternion.identity, nil) return tostring(task.IsFaulted) .. '|' .. task.Exception",
     "= \"true|fileKey is nil and there is no asset\""},
    {"SceneTaskWithoutAsset", "local task = AddressableLoader():LoadScene(nil, LoadSceneMode.Additive, nil) "
                              "return tostring(task.IsCompleted) .. '|' .. task.Exception",
     "= \"true|asset is nil\""},
};
// clang-format on

// The rows as a module of the packed scripts (enciphered like every other), each a function.
std::string RowsModule() {
    std::string rows = "return {\n";
    for (const Row& row : kRows)
        rows += "    {\"" + std::string(row.name) + "\", function() " + row.code + " end},\n";
    return rows + "}\n";
}

// The entry chunk: the host's globals, and the rows run once the scripts have started.
constexpr const char* kEntry = R"lua(
local rows = require "face.Rows"

local function show(value)
    if type(value) == "string" then return string.format("%q", value) end
    return tostring(value)
end

function LuaDestroy() end
function CreateLuaComponentByName() return {} end
function GetLocalizedText(key, parameters)
    return key .. ":" .. (parameters == nil and "nil" or #parameters)
end

function LuaOnApplicationStart()
    for _, row in ipairs(rows) do
        local ok, value = pcall(row[2])
        print("ROW " .. row[1] .. (ok and " = " .. show(value) or " ! " .. tostring(value)))
    end
end
)lua";

class ScriptFaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo's start-up scene and tables, with an entry chunk and a window of our own.
        fs::path source = m_dir / "src";
        fs::create_directories(source / "Assets" / "Scripts");
        fs::create_directories(source / "Assets" / "Prefabs" / "Window");
        testing_support::CopyDemoStartup(source);
        WriteWholeFile(source / "Assets" / "Scripts" / "LuaEntry.lua.txt",
                       std::string(testing_support::kQuietHostGlobals) + kEntry);
        fs::create_directories(source / "Lua" / "face");
        WriteWholeFile(source / "Lua" / "face" / "Rows.lua", RowsModule());
        WriteWholeFile(source / "Assets" / "Prefabs" / "Window" / "Probe.prefab",
                       R"({"objects": [{"name": "Probe"}]})");
        fs::create_directories(m_dir / "data");
    }

    // Runs the player with these arguments; its whole output.
    std::string Player(const std::vector<std::string>& arguments, int* status = nullptr) {
        int exit = RunProgram(BuiltProgram(VESK_PLAYER, arguments), m_dir / "player.out");
        if (status)
            *status = exit;
        return ReadWholeFile(m_dir / "player.out");
    }

    testing_support::TestDirectory m_scratch{"vesk-script-face"};
    const fs::path& m_dir = m_scratch.path();
};

// The answers of the rows, by name: what follows "ROW <name> ".
std::map<std::string, std::string> Answers(const std::string& output) {
    std::map<std::string, std::string> answers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find("ROW ");
        if (at == std::string::npos)
            continue;
        std::string rest = line.substr(at + 4);
        size_t space = rest.find(' ');
        answers[rest.substr(0, space)] = rest.substr(space + 1);
    }
    return answers;
}

TEST_F(ScriptFaceTest, ScriptCallsAnswerAsTheScriptsExpect) {
    int status = -1;
    std::string packed =
        Player({"pack", (m_dir / "src").string(), (m_dir / "content").string()}, &status);
    ASSERT_EQ(status, 0) << packed;
    // The player starts as on a device: the gateway lets it run, and the content server offers
    // what it ships.
    PlayerBackend backend;
    backend.Serve(m_dir / "content");
    std::string output = Player({"run", "--content", (m_dir / "content").string(), "--data",
                                 (m_dir / "data").string(), "--seconds", "30"},
                                &status);
    EXPECT_EQ(status, 0) << output;

    auto answers = Answers(output);
    for (const Row& row : kRows) {
        std::string expected = row.expected;
        const std::string& answer = answers[row.name];
        if (expected.starts_with("! ")) {
            EXPECT_TRUE(answer.starts_with("! ") &&
                        answer.find(expected.substr(2)) != std::string::npos)
                << row.name << ": " << answer << "\nexpected an error with: " << expected;
        } else {
            EXPECT_EQ(answer, expected) << row.name;
        }
    }
    EXPECT_EQ(answers["PrefabTaskEnds"], "= true|false|true") << "the task ends after the window";
    EXPECT_NE(output.find("file path is null"), std::string::npos) << "RemoveFile(nil) says why";
}

TEST_F(ScriptFaceTest, TheApiStubsDescribeTheSameNamesAndTypes) {
    fs::path stubs = m_dir / "stubs";
    int status = -1;
    std::string output = Player({"api-stubs", stubs.string()}, &status);
    ASSERT_EQ(status, 0) << output;
    const std::pair<const char*, const char*> expected[] = {
        {"Plinth.PlatformInterface.lua", "---@class Plinth.PlatformInterface\n"},
        {"Plinth.PlatformInterface.lua", "---@field Instance Plinth.PlatformInterface (read-only)"},
        {"LuaManager.lua", "---@field CLIENT_VERSION string (constant)\n"},
        {"Base32.lua", "---@overload fun(): Base32\n"},
        {"EncryptionHandler.lua", "---@param msg? string\n---@return string\n"},
        {"EncryptedStringDict.lua", "---@param key? string\n"},
        {"IUserDefault.lua", "---@param defaultValue? string\n---@return string?\n"},
        {"FileHelper.lua", "---@param fullPath? string\n---@return boolean\n"},
        {"LuaManager.lua", "---@param parameters? string[]\n"},
        {"AddressableLoader.lua",
         "---@return AddressableLoader.Task\nfunction "
         "AddressableLoader:LoadPrefab("},
        {"AddressableLoader.lua",
         "---@return AddressableLoader.Task\nfunction "
         "AddressableLoader:LoadScene("},
        {"AddressableLoader.Task.lua", "---What AddressableLoader:LoadPrefab and :LoadScene"},
        {"AddressableLoader.Task.lua", "---@field IsFaulted boolean (read-only)\n"},
        {"AddressableLoader.Task.lua", "---@field Exception string? (read-only)\n"},
        {"Quandrel.Channels.lua", "    QIHOO = 21,\n"},
        {"WebRequest.lua", "---@field Await fun(arg1: WebRequest): WebRequest (constant)\n"},
    };
    for (const auto& [file, text] : expected) {
        std::string stub = ReadWholeFile(stubs / file);
        EXPECT_NE(stub.find(text), std::string::npos) << file << " lacks:\n"
                                                      << text << "\n"
                                                      << stub;
    }
    EXPECT_FALSE(fs::exists(stubs / "PlatformInterface.lua"));
}

}  // namespace
