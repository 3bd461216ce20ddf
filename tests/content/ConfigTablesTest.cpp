#include "content/ContentTypes.h"
#include "content/MultiKeyDictionary.h"
#include "content/PropertyDataConfig.h"
#include "content/ResConfigList.h"
#include "content/TargetAssetConfig.h"
#include "fixtures/ContentTest.h"

#include <algorithm>

using namespace engine;

namespace {

class ConfigTablesTest : public testing_support::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ContentTypes::Register();
        Open(VESK_FIXTURE_CONTENT);
    }
    template <typename T>
    T* Table(const std::string& name) {
        auto load = Wait(content->LoadAsset<T>("Assets/Data/" + name + ".asset"));
        EXPECT_TRUE(load.succeeded()) << load.error();
        return load.result().get();
    }
};

TEST_F(ConfigTablesTest, PropertyDataConfigFindsTheFirstMatch) {
    auto* table = Table<PropertyDataConfig>("PropertyDataConfig");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->className(), "PropertyDataConfig");
    ASSERT_EQ(table->m_propertyList.size(), 4u);
    const auto* gem = table->GetConfig(1, 2);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->name, "Gem") << "the first of two with type 1, id 2";
    EXPECT_EQ(gem->unlockLevel, 3);
    EXPECT_EQ(gem->nameKey, "item_gem");
    EXPECT_EQ(table->GetConfig(2, 1)->assetName, "icon_sword");
    EXPECT_EQ(table->GetConfig(2, 2), nullptr);
    EXPECT_TRUE(log().empty()) << "no message when nothing matches";
}

TEST_F(ConfigTablesTest, ResConfigListMatchesKeyOrShortNameEntryByEntry) {
    auto* table = Table<ResConfigList>("UIPrefabConfig");
    ASSERT_NE(table, nullptr);
    const std::vector<std::pair<std::string, std::string>> cases = {
        // "Shop" is the short name of the first entry and the key of the third.
        {"Shop", "Shop"},
        {"Prefabs/Window/AppUpdateWindow.prefab", "AppUpdate"},
        {"AppUpdate", "AppUpdate"},
        {"ShopByKey", "ShopByKey"},
    };
    for (const auto& [name, shortName] : cases) {
        const ResConfig* config = table->GetConfig(name);
        ASSERT_NE(config, nullptr) << name;
        EXPECT_EQ(config->shortName, shortName) << name;
    }
    EXPECT_EQ(CountLog(LogType::Warning), 0);
    for (const char* absent : {"shop", "", "Prefabs/Window/appupdatewindow.prefab"}) {
        EXPECT_EQ(table->GetConfig(absent), nullptr) << absent;
        std::string warning = std::string("no config for: ") + absent;
        EXPECT_EQ(std::count_if(log().begin(), log().end(),
                                [&](const LogEntry& e) { return e.message == warning; }),
                  1);
    }
    EXPECT_EQ(
        table->GetConfig("AppUpdate")->assetReference.guid,
        std::string(
            content->catalog()->FindKey("Assets/Prefabs/Window/AppUpdateWindow.prefab")->guid));
    EXPECT_FALSE(table->GetConfig("ShopByKey")->assetReference.RuntimeKeyIsValid());
}

TEST_F(ConfigTablesTest, TargetAssetConfigByTypeAndCode) {
    auto* table = Table<TargetAssetConfig>("SkeletonDataConfig");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->GetConfig(2, 8), nullptr);
    EXPECT_EQ(table->GetConfig(2, 8)->shortName, "heroAgain");
    EXPECT_EQ(table->GetConfig(1, 1)->fileKey, "Skeletons/hero.skeleton");
    EXPECT_EQ(table->GetConfig(2, 7), nullptr);
    EXPECT_EQ(CountLog(LogType::Warning, "no config for target 2 7"), 1);
    EXPECT_EQ(table->GetConfig(8, 2), nullptr);
    EXPECT_EQ(CountLog(LogType::Warning, "no config for target 8 2"), 1);
}

TEST_F(ConfigTablesTest, ATableOfAnotherClassIsRefused) {
    auto load = Wait(content->LoadAsset<TargetAssetConfig>("Assets/Data/UIPrefabConfig.asset"));
    EXPECT_EQ(load.status(), AsyncStatus::Failed);
    EXPECT_NE(load.error().find("is a ResConfigList, not a TargetAssetConfig"), std::string::npos)
        << load.error();
    EXPECT_EQ(CountLog(LogType::Error, "UIPrefabConfig.asset"), 1);
}

TEST(MultiKeyDictionary, ContainsKeyNeverAddsButTheIndexerDoes) {
    MultiKeyDictionary<std::string, int, std::string> names;
    names["a"][1] = "one";
    EXPECT_TRUE(names.ContainsKey("a", 1));
    EXPECT_FALSE(names.ContainsKey("a", 2));
    EXPECT_FALSE(names.ContainsKey("b", 1));
    EXPECT_EQ(names.count("b"), 0u) << "no inner map was made";
    EXPECT_TRUE(names["b"].empty());
    EXPECT_EQ(names.count("b"), 1u) << "reading the indexer adds an empty inner map";
    EXPECT_FALSE(names.ContainsKey("b", 1));
}

}  // namespace
