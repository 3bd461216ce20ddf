#include "components/LuaComponent.h"
#include "support/EngineTest.h"
#include "support/TestDirectory.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using GenLuaType = LuaComponent::GenLuaType;

class CodeGenerationTest : public testing_support::EngineTest {
protected:
    std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testing_support::TestDirectory assets{"vesk-codegen"};
    LuaComponent component;
};

TEST_F(CodeGenerationTest, EachCategoryHasItsFolderAndIncludeFile) {
    struct Case {
        GenLuaType type;
        const char* dir;
        const char* include;
    };
    const Case cases[] = {
        {GenLuaType::View, "Scripts/Lua/UI/Window", "Scripts/Lua/UI/Window/WindowInclude.lua"},
        {GenLuaType::Window, "Scripts/Lua/UI/Window", "Scripts/Lua/UI/Window/WindowInclude.lua"},
        {GenLuaType::UIComponent, "Scripts/Lua/UI/Window/Component",
         "Scripts/Lua/UI/Window/WindowInclude.lua"},
        {GenLuaType::Scene, "Scripts/Lua/Scene", "Scripts/Lua/Scene/SceneInclude.lua"},
    };
    std::string root = assets.path().string();
    for (const auto& c : cases) {
        component.m_genType = c.type;
        EXPECT_EQ(component.GetGenDirByGenType(root), (assets.path() / c.dir).string());
        EXPECT_EQ(component.GetGenLuaRequirePathByGenType(root),
                  (assets.path() / c.include).string());
    }
    component.m_genType = GenLuaType::Null;
    EXPECT_EQ(component.GetGenDirByGenType(root), "");
    EXPECT_EQ(component.GetGenLuaRequirePathByGenType(root), "");
}

TEST_F(CodeGenerationTest, RequiresAreAppendedToTheIncludeFile) {
    fs::path include = assets.path() / "Scripts/Lua/UI/Window/WindowInclude.lua";
    fs::create_directories(include.parent_path());
    component.m_genType = GenLuaType::Window;
    std::string root = assets.path().string();

    EXPECT_TRUE(
        component.Add2AutoLuaRequire(root, root + "/Scripts/Lua/UI/Window/Shop", "ShopWindow"));
    EXPECT_TRUE(component.Add2AutoLuaRequire(root, root + "/Scripts/Lua//UI/", "Bag"));
    EXPECT_TRUE(component.Add2AutoLuaRequire(root, root + "/Scripts/Lua", "Top"));
    EXPECT_EQ(Read(include),
              "\nrequire(\"UI.Window.Shop.ShopWindow\")\nrequire(\"UI.Bag\")\nrequire(\"Top\")");

    EXPECT_FALSE(component.Add2AutoLuaRequire(root, root + "/Elsewhere", "Lost"));
    EXPECT_EQ(CountLog(engine::LogType::Error, "is not below Scripts/Lua"), 1);
    component.m_genType = GenLuaType::Null;
    EXPECT_FALSE(component.Add2AutoLuaRequire(root, root + "/Scripts/Lua/UI", "Lost"));
    EXPECT_EQ(Read(include).find("Lost"), std::string::npos);
}

}  // namespace
