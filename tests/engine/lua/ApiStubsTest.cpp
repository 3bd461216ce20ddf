// Annotation files for the Lua language server, made from the registrations.
#include "LuaTest.h"

#include "engine/core/lua_core.h"
#include "engine/lua/ApiStubs.h"
#include "engine/lua/JsonModule.h"
#include "engine/math/lua_math.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Dict {
    Dict() = default;
    explicit Dict(std::string) {}
    std::string Get(const std::string&) const { return {}; }
    void Set(const std::string&, int) {}
    lua::Event<int> OnChanged;
    static inline int count = 0;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ApiStubsTest : public testing_support::LuaTest {};

TEST_F(ApiStubsTest, AClassAppearsWithItsMembers) {
    state()
        .Class<Dict>("Storage.Dict")
        .Doc("A dictionary.\nKept in a file.")
        .Constructor<>()
        .Constructor<std::string>({"path"})
        .Method("Get", &Dict::Get, {"key"})
        .Method("Set", &Dict::Set, {"key", "value"})
        .Method("Set", [](Dict&, const std::string&, std::optional<bool>) {}, {"key", "flag"})
        .Event("OnChanged", &Dict::OnChanged)
        .StaticField("count", &Dict::count)
        .Constant("VERSION", "1.0")
        .Static("Keys", [](const Dict&) { return std::vector<std::string>{}; }, {"dict"});
    std::string stub = lua::ApiStub(state(), "Storage.Dict");
    for (const char* line : {
             "---A dictionary.\n---Kept in a file.\n---@class Storage.Dict\n",
             "---@overload fun(): Storage.Dict\n",
             "---@overload fun(path: string): Storage.Dict\n",
             "---@field OnChanged Event (read-only)\n",
             "---@field count integer\n",
             "---@field VERSION string (constant)\n",
             "Storage = Storage or {}\nStorage.Dict = {}\n",
             "---@param key string\n---@return string\nfunction Storage.Dict:Get(key) end\n",
             "---@overload fun(self: Storage.Dict, key: string, flag?: boolean)\n"
             "---@param key string\n---@param value integer\nfunction Storage.Dict:Set(key, value) "
             "end\n",
             "---@param dict Storage.Dict\n---@return string[]\nfunction Storage.Dict.Keys(dict) "
             "end\n",
         }) {
        EXPECT_NE(stub.find(line), std::string::npos) << "missing:\n" << line << "\nin:\n" << stub;
    }
    EXPECT_EQ(lua::ApiStub(state(), "Nothing"), "");
}

TEST_F(ApiStubsTest, WritesAFilePerClassModuleAndEnumeration) {
    engine::RegisterMathApi(state());
    engine::RegisterCoreApi(state());
    lua::RegisterJsonModule(state());
    state().Enum("Quandrel.Channels").Value("QIHOO", 21);
    auto dir = std::filesystem::path(::testing::TempDir()) / "vesk-api-stubs";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(lua::WriteApiStubs(state(), dir.string()));

    std::string gameObject = ReadFile(dir / "GameObject.lua");
    for (const char* text :
         {"---@class GameObject : Object", "---@field activeSelf boolean (read-only)",
          "---@field transform Transform (read-only)",
          "---@param value boolean\nfunction GameObject:SetActive(value) end"}) {
        EXPECT_NE(gameObject.find(text), std::string::npos) << text << "\nin:\n" << gameObject;
    }
    EXPECT_NE(ReadFile(dir / "Transform.lua").find("---@field localPosition Vector3\n"),
              std::string::npos);
    EXPECT_NE(ReadFile(dir / "Vector3.lua").find("---@operator add(Vector3): Vector3"),
              std::string::npos);
    EXPECT_NE(ReadFile(dir / "rapidjson.lua").find("function rapidjson.decode(text) end"),
              std::string::npos);
    EXPECT_NE(ReadFile(dir / "Quandrel.Channels.lua").find("QIHOO = 21,"), std::string::npos);
    EXPECT_NE(ReadFile(dir / "Event.lua").find("function Event:Add(handler) end"),
              std::string::npos);
    EXPECT_NE(ReadFile(dir / "_globals.lua").find("function IsNull(value) end"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
