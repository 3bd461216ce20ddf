#include "content/DataResource.h"

#include "content/ContentTypes.h"
#include "content/PropertyDataConfig.h"
#include "content/ResConfigList.h"
#include "fixtures/ContentTest.h"

#include <filesystem>

using namespace engine;

namespace {

class DataResourceTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ContentTypes::Register();
    }
    void TearDown() override {
        DataResource::ConfigMap.clear();
        ContentTest::TearDown();
    }
    std::vector<bool> Load() {
        std::vector<bool> calls;
        DataResource::LoadDataConfig([&calls](bool ok) { calls.push_back(ok); });
        EXPECT_TRUE(calls.empty()) << "the loads finish later";
        StepUntil([&] {
            return !calls.empty() && DataResource::ConfigMap.size() + (calls.back() ? 0 : 1) >= 6;
        });
        StepFrames(5);
        return calls;
    }
};

TEST_F(DataResourceTest, AllSixTablesLoad) {
    Open(VESK_FIXTURE_CONTENT);
    auto calls = Load();
    EXPECT_EQ(calls, std::vector<bool>{true});
    ASSERT_EQ(DataResource::ConfigMap.size(), 6u);
    for (const char* name : DataResource::ConfigNames())
        EXPECT_TRUE(DataResource::ConfigMap.at(name)) << name;
    EXPECT_NE(
        dynamic_cast<PropertyDataConfig*>(DataResource::ConfigMap["PropertyDataConfig"].get()),
        nullptr);
    EXPECT_NE(dynamic_cast<ResConfigList*>(DataResource::ConfigMap["SceneConfig"].get()), nullptr);

    // A second call starts over with a new map, filled by its own loads.
    DataResource::ConfigMap["Stale"] = nullptr;
    EXPECT_EQ(Load(), std::vector<bool>{true});
    EXPECT_EQ(DataResource::ConfigMap.size(), 6u);
}

TEST_F(DataResourceTest, AMissingTableReportsFalseOnceAndNeverTrue) {
    auto copy = std::filesystem::temp_directory_path() / ("vesk-data-" + std::to_string(getpid()));
    std::filesystem::remove_all(copy);
    std::filesystem::copy(VESK_FIXTURE_CONTENT, copy, std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy / "Assets/Data/SceneConfig.asset");
    Open(copy.string());
    auto calls = Load();
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(DataResource::ConfigMap.size(), 5u);
    EXPECT_EQ(DataResource::ConfigMap.count("SceneConfig"), 0u);
    content.reset();
    std::filesystem::remove_all(copy);
}

}  // namespace
