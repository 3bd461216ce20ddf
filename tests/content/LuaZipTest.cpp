#include "content/lua_content.h"
#include "engine/core/Application.h"
#include "engine/lua/LuaTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class LuaZipTest : public testing_support::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        RegisterContentApi(state());
        m_root = engine::Application::persistentDataPath();
        state().SetGlobal("root", m_root);
    }
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string m_root;
};

TEST_F(LuaZipTest, PackAndUnpackFromLua) {
    Write(fs::path(m_root) / "src/a.txt", "甲");
    Write(fs::path(m_root) / "src/sub/b.txt", "bb");
    Run(R"(
        ZipHelper.CreateZip(root .. "/src", root .. "/out.zip", "")
        ZipHelper.UnZip(root .. "/out.zip", root .. "/dst")
    )");
    EXPECT_EQ(Read(fs::path(m_root) / "dst/a.txt"), "甲");
    EXPECT_EQ(Read(fs::path(m_root) / "dst/sub/b.txt"), "bb");
}

TEST_F(LuaZipTest, FailuresAreLuaErrorsWithTheHostText) {
    EXPECT_NE(ErrorOf("ZipHelper.UnZip('', '')").find("压缩文件不能为空！"), std::string::npos);
    EXPECT_NE(ErrorOf("ZipHelper.UnZip(root .. '/none.zip', '')"), "<no error>");
    // The state stays usable after an error raised from C++.
    EXPECT_EQ(Eval<int>("1 + 1"), 2);
}

TEST_F(LuaZipTest, RemoveFile) {
    Write(fs::path(m_root) / "gone.txt", "x");
    EXPECT_TRUE(Eval<bool>("FileHelper.RemoveFile(root .. '/gone.txt')"));
    EXPECT_FALSE(fs::exists(fs::path(m_root) / "gone.txt"));
    EXPECT_FALSE(Eval<bool>("FileHelper.RemoveFile(root .. '/gone.txt')"));
    EXPECT_FALSE(Eval<bool>("FileHelper.RemoveFile('')"));
}

}  // namespace
