#include "content/CDNTest.h"
#include "content/lua_content.h"
#include "engine/assets/lua_assets.h"
#include "engine/core/lua_core.h"
#include "engine/lua/Lua.h"
#include "engine/math/lua_math.h"
#include "fixtures/ContentDir.h"

#include <memory>
#include <string>

using engine::LogType;

namespace {

// CDNLoader and CDNWriter as the scripts see them.
class CDNLuaTest : public testing_support::CDNTest {
protected:
    void SetUp() override {
        CDNTest::SetUp();
        lua = std::make_unique<lua::State>();
        engine::RegisterMathApi(*lua);
        engine::RegisterCoreApi(*lua);
        engine::RegisterAssetsApi(*lua);
        RegisterContentApi(*lua);
        lua->SetGlobal("root", engine::Application::persistentDataPath());
    }
    void TearDown() override {
        lua.reset();
        CDNTest::TearDown();
    }
    void Run(const std::string& code) {
        EXPECT_TRUE(lua->Run(code, "test")) << (log().empty() ? "" : log().back().message);
    }
    template <typename T>
    T Eval(const std::string& expression) {
        auto result = lua->Run<T>("return " + expression, "test");
        EXPECT_TRUE(result.ok) << expression;
        return result.value;
    }
    bool StepUntilLua(const std::string& condition) {
        return StepUntil(
            [&] { return lua->Run<bool>("return not not (" + condition + ")", "until").value; });
    }

    std::unique_ptr<lua::State> lua;
};

TEST_F(CDNLuaTest, ScriptsWriteReadAndUnpackTheirFiles) {
    Write(PathOf("pic.png"), testing_support::ContentDir::Png(3, 1, 9, 9, 9));
    Run(R"(
        CDNWriter.WriteFileBytesAsync(root .. "/saved/a.txt", "甲\0b", function(ok) wrote = ok end)
        refused = "none"
        CDNWriter.WriteFileBytesAsync(root .. "/b.txt", nil, function(ok) refused = ok end)
        CDNLoader.Instance:LoadSprite(root .. "/pic.png", function(s) sprite = s end)
    )");
    EXPECT_FALSE(Eval<bool>("refused")) << "called back before the call returned";
    ASSERT_TRUE(StepUntilLua("wrote ~= nil and sprite ~= nil"));
    EXPECT_TRUE(Eval<bool>("wrote"));
    EXPECT_EQ(Eval<double>("sprite.pixelsPerUnit"), 100);

    Run(R"(CDNLoader.Instance:LoadText(root .. "/saved/a.txt", function(t) text = t end))");
    ASSERT_TRUE(StepUntilLua("text ~= nil"));
    EXPECT_EQ(Eval<std::string>("text"), std::string("甲\0b", 5));
    Run(R"(CDNLoader.Instance:LoadText(root .. "/none.txt", function(t) missing = (t == nil) end))");
    EXPECT_TRUE(Eval<bool>("missing"));

    Run(R"(
        ZipHelper.CreateZip(root .. "/saved", root .. "/pack.zip", "")
        CDNWriter.UnZipFileAsync(root .. "/pack.zip", function(ok) unpacked = ok end)
    )");
    EXPECT_TRUE(Eval<bool>("unpacked"));
    EXPECT_EQ(Read(PathOf("pack/a.txt")), std::string("甲\0b", 5));
}

TEST_F(CDNLuaTest, AScriptCallbackThatRaisesIsLoggedOnceAndCalledOnce) {
    Run(R"(
        calls = 0
        CDNWriter.WriteFileBytesAsync(root .. "/a.bin", "x", function(ok)
            calls = calls + 1
            error("callback failed")
        end)
    )");
    ASSERT_TRUE(StepUntilLua("calls > 0"));
    StepFrames(2);
    EXPECT_EQ(Eval<int>("calls"), 1);
    EXPECT_EQ(CountLog(LogType::Error, "callback failed"), 1);
    EXPECT_EQ(Read(PathOf("a.bin")), "x");
}

// The restart: the scripts' state goes while their loads and writes are under way; what
// finishes afterwards calls nothing.
TEST_F(CDNLuaTest, WorkInFlightWhenTheScriptsGoCallsNothing) {
    Write(PathOf("t.txt"), "t");
    Write(PathOf("pic.png"), testing_support::ContentDir::Png(1, 1, 0, 0, 0));
    Run(R"(
        CDNLoader.Instance:LoadText(root .. "/t.txt", function(t) error("text arrived") end)
        CDNLoader.Instance:LoadSprite(root .. "/pic.png", function(s) error("sprite arrived") end)
        CDNWriter.WriteFileBytesAsync(root .. "/w.bin", "w", function(ok) error("written") end)
    )");
    lua.reset();
    ASSERT_TRUE(StepUntil([&] { return Read(PathOf("w.bin")) == "w"; }));
    StepFrames(3);
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

}  // namespace
