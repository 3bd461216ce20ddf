#include "engine/core/Application.h"
#include "storage/StoragePaths.h"
#include "support/EngineTest.h"

namespace {

class StoragePathsTest : public testing_support::EngineTest {};

TEST_F(StoragePathsTest, NamesStayBelowTheWritableDirectory) {
    const std::string base = engine::Application::persistentDataPath() + "/";
    for (const char* name :
         {"a.dat", "sub/a.dat", "./a.dat", "sub/../a.dat", "sub\\a.dat", "..a", "a..b/c"}) {
        EXPECT_EQ(StoragePaths::ResolveInWritableDirectory(name), base + name) << name;
    }
    const std::string refused[] = {"",
                                   "/etc/passwd",
                                   "\\\\server\\share",
                                   "../a.dat",
                                   "..\\a.dat",
                                   "sub/../../a.dat",
                                   "sub\\..\\..\\a.dat",
                                   "C:\\a.dat",
                                   "sub/..",
                                   ".",
                                   std::string("a\0/../../b", 10)};
    for (const auto& name : refused) {
        EXPECT_FALSE(StoragePaths::ResolveInWritableDirectory(name).has_value()) << name;
    }
    EXPECT_EQ(CountLog(engine::LogType::Error, "refused storage file name"),
              static_cast<int>(std::size(refused)));
}

}  // namespace
