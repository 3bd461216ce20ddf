#include "engine/core/Application.h"
#include "engine/lua/LuaTest.h"
#include "storage/UserDefault.h"
#include "storage/lua_storage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using engine::LogType;

namespace {

class LuaStorageTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        RegisterStorageApi(state());
    }
    std::string PathOf(const std::string& name) const {
        return engine::Application::persistentDataPath() + "/" + name;
    }
};

TEST_F(LuaStorageTest, CodecsRoundTripThroughLua) {
    Run(R"(
        for _, v in ipairs({0, 1, -5, 2147483647, -2147483648}) do
            local text = Base32.Encode(v)
            assert(#text == 7, text)
            assert(Base32.Decode(text) == v, v)
        end
        assert(Base32.Decode("short") == 0)

        local cipher = EncryptionHandler.Encrypt("中文")
        assert(#cipher % 8 == 0 and cipher ~= "中文")
        assert(EncryptionHandler.Decrypt(cipher) == "中文")
        assert(EncryptionHandler.Decrypt("") == "")
        assert(EncryptionHandler.GetMD5("") == "d41d8cd98f00b204e9800998ecf8427e")
        assert(#EncryptionHandler.GetHMAC_SHA256HEX("k", "d") == 64)
        assert(EncryptionHandler.GetMD5ByFile("/no/such/file") == "")
    )");
}

TEST_F(LuaStorageTest, EncryptedStringDictSurvivesRecreation) {
    Run(R"(
        local d = EncryptedStringDict.Create("lua_esd.bin")
        assert(d:IsEmpty() and d.formatVersion == 1)
        d:Set("名字", "值")
        d:SetInteger("n", -7)
        d:SetLonglong("big", 9007199254740993)
        d:SetBool("b", true)
        d:Serialize()
    )");
    // Encryption is on when the script does not say: the file holds no plain text.
    std::ifstream file(PathOf("lua_esd.bin"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("值"), std::string::npos);

    Run(R"(
        local again = EncryptedStringDict.Create("lua_esd.bin", true)
        assert(again:Get("名字") == "值")
        assert(again:GetInteger("n") == -7)
        assert(again:GetLonglong("big") == 9007199254740993)
        assert(again:GetBool("b"))
        assert(again:Get("missing") == "")
        assert(#again:GetKeys() == 4)
        again:Remove("n")
        assert(EncryptedStringDict.Create("lua_esd.bin"):GetInteger("n") == 0)
        again:Clear()
        assert(EncryptedStringDict.Create("lua_esd.bin"):IsEmpty())
    )");
    // Read-only from Lua: the assignment is an error, not a silent change.
    EXPECT_NE(ErrorOf("EncryptedStringDict.Create('lua_esd.bin').formatVersion = 2"), "<no error>");
}

TEST_F(LuaStorageTest, PlainAndIntegerKeyedDictionaries) {
    Run(R"(
        local s = SimpleFileStringDict.Create("lua_plain.bin")
        s:Set("k", "v")
        s:Serialize()
        assert(SimpleFileStringDict.Create("lua_plain.bin"):Get("k") == "v")

        local e = EncryptedDict.Create("lua_int.bin")
        e:Set(42, "答案")
        e:Serialize()
        local back = EncryptedDict.Create("lua_int.bin")
        assert(back:Get(42) == "答案")
        assert(back:GetEncodedCodes(42) == EncryptionHandler.Encrypt("答案"))
    )");
    EXPECT_TRUE(std::filesystem::exists(PathOf("lua_plain.bin")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("lua_int.bin")));
}

TEST_F(LuaStorageTest, RefusedFileNameWorksInMemoryOnly) {
    Run(R"(
        local d = EncryptedStringDict.Create("../lua_refused.bin", false)
        d:Set("k", "v")
        d:Serialize()
        assert(d:Get("k") == "v")
        assert(EncryptedStringDict.Create("../lua_refused.bin", false):IsEmpty())
    )");
    EXPECT_EQ(CountLog(LogType::Error, "refused storage file name \"../lua_refused.bin\""), 2);
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::path(engine::Application::persistentDataPath()).parent_path() /
        "lua_refused.bin"));
}

TEST_F(LuaStorageTest, TypedErrorsBecomeLuaErrors) {
    // A stored value that is no integer throws in C++; the script sees an error, not a crash.
    std::string error = ErrorOf(R"(
        local d = SimpleFileStringDict.Create("lua_bad.bin")
        d:Set("n", "abc")
        return d:GetInteger("n")
    )");
    EXPECT_NE(error, "<no error>");
    EXPECT_NE(ErrorOf("return Base32.Encode(4294967296)"), "<no error>");
}

TEST_F(LuaStorageTest, UserDefaultInstanceIsTheProcessStore) {
    Run(R"(
        local u = UserDefault.Instance
        assert(u == UserDefault.Instance)
        u:SetIntegerForKey("lua.int", 12)
        u:SetStringForKey("lua.str", "文字")
        u:SetBoolForKey("lua.bool", true)
        u:SetDoubleForKey("lua.double", 0.25)
        assert(u:GetIntegerForKey("lua.int") == 12)
        assert(u:GetStringForKey("lua.str") == "文字")
        assert(u:GetBoolForKey("lua.bool"))
        assert(u:GetDoubleForKey("lua.double") == 0.25)
        assert(u:GetIntegerForKeyWithDefault("lua.none", -3) == -3)
        assert(u:GetStringForKeyWithDefault("lua.none", "d") == "d")
        u:Flush()
    )");
    // Dropping every Lua share must leave the store alive for C++.
    state().CollectGarbage();
    EXPECT_EQ(UserDefault::Instance().GetIntegerForKey("lua.int"), 12);
}

}  // namespace
