#include "engine/assets/ContentCatalog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

const std::string kGuidA(32, 'a');
const std::string kGuidB(32, 'b');
const std::string kGuidC(32, 'c');
const std::string kSha(64, '0');

CatalogRecord Record(const std::string& key, const std::string& guid, AssetType type,
                     std::vector<std::string> labels = {}, std::vector<std::string> deps = {}) {
    return {key, guid, type, key, 3, kSha, std::move(labels), std::move(deps)};
}

// One asset entry: a valid one with some members replaced (by JSON text) or, given "", left out.
std::string Entry(const std::map<std::string, std::string>& changes = {}) {
    std::map<std::string, std::string> members = {
        {"key", "\"Assets/a.txt\""},
        {"guid", "\"" + kGuidA + "\""},
        {"type", "\"TextAsset\""},
        {"file", "\"Assets/a.txt\""},
        {"size", "3"},
        {"sha256", "\"" + kSha + "\""},
    };
    for (const auto& [name, json] : changes)
        members[name] = json;
    std::string text = "{";
    for (const auto& [name, json] : members) {
        if (json.empty())
            continue;
        text += (text.size() > 1 ? ", \"" : "\"") + name + "\": " + json;
    }
    return text + "}";
}

std::string CatalogOf(const std::string& entries) {
    return R"({"version": 1, "assets": [)" + entries + "]}";
}

TEST(ContentCatalog, IndexesKeysGuidsLabelsAndDependencies) {
    std::string text = WriteCatalogJson({
        Record("Assets/Prefabs/Shop.prefab", kGuidA, AssetType::Prefab, {"Window", "UI"}, {kGuidB}),
        Record("Assets/UI/icon.png", kGuidB, AssetType::Texture2D, {"UI"}),
        Record("Assets/Scripts/main.lua.bytes", kGuidC, AssetType::TextAsset, {"Lua", "Lua"}),
    });
    std::string error;
    auto catalog = ContentCatalog::Parse(text, &error);
    ASSERT_NE(catalog, nullptr) << error;
    ASSERT_EQ(catalog->size(), 3u);

    const CatalogEntry* shop = catalog->FindKey("Assets/Prefabs/Shop.prefab");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(catalog->FindGuid(kGuidA), shop);
    EXPECT_EQ(shop->type, AssetType::Prefab);
    EXPECT_EQ(shop->size, 3u);
    ASSERT_EQ(catalog->DependenciesOf(*shop).size(), 1u);
    EXPECT_EQ(catalog->entry(catalog->DependenciesOf(*shop)[0]).key, "Assets/UI/icon.png");

    auto ui = catalog->WithLabel("UI");
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_EQ(catalog->entry(ui[0]).key, "Assets/Prefabs/Shop.prefab") << "catalog order";
    EXPECT_EQ(catalog->WithLabel("Lua").size(), 1u) << "a label given twice lists the entry once";
    EXPECT_TRUE(catalog->WithLabel("nothing").empty());
    EXPECT_EQ(catalog->FindKey("Assets/none"), nullptr);
}

TEST(ContentCatalog, RefusesMalformedCatalogsWithTheReason) {
    const std::string good = Entry();
    auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    const std::string deps = "deps";
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"{\"version\": 1, \"assets\": [", "invalid JSON"},
        {"[]", "not a JSON object"},
        {R"({"assets": []})", "\"version\""},
        {R"({"version": 2, "assets": []})", "\"version\""},
        {R"({"version": 1, "assets": {}})", "\"assets\""},
        {CatalogOf("7"), "assets[0]: not an object"},
        {CatalogOf(Entry({{"key", R"("Other/a.txt")"}})), "does not begin with \"Assets/\""},
        {CatalogOf(Entry({{"key", ""}})), "\"key\""},
        {CatalogOf(Entry({{"guid", R"("ABCDEF")"}})), "\"guid\""},
        {CatalogOf(Entry({{"type", R"("Banana")"}})), "\"type\""},
        {CatalogOf(Entry({{"file", R"("../outside.txt")"}})), "inside the content directory"},
        {CatalogOf(Entry({{"file", R"("Assets/../../etc/passwd")"}})),
         "inside the content directory"},
        {CatalogOf(Entry({{"file", R"("/etc/passwd")"}})), "inside the content directory"},
        {CatalogOf(Entry({{"file", R"("Assets\\..\\x")"}})), "inside the content directory"},
        {CatalogOf(Entry({{"file", R"("Assets/a\u0000.txt")"}})), "inside the content directory"},
        {CatalogOf(Entry({{"size", "-1"}})), "\"size\""},
        {CatalogOf(Entry({{"size", R"("3")"}})), "\"size\""},
        {CatalogOf(Entry({{"sha256", R"("00")"}})), "\"sha256\""},
        {CatalogOf(Entry({{"labels", R"("Lua")"}})), "\"labels\""},
        {CatalogOf(Entry({{"labels", R"([""])"}})), "\"labels\""},
        {CatalogOf(Entry({{deps, "[" + quoted(kGuidB) + "]"}})), "not in the catalog"},
        {CatalogOf(Entry({{deps, "[" + quoted(kGuidA) + "]"}})), "cycle"},
        {CatalogOf(good + "," + Entry({{"guid", quoted(kGuidB)}})), "duplicate key"},
        {CatalogOf(good + "," + Entry({{"key", R"("Assets/b.txt")"}})), "duplicate guid"},
        {CatalogOf(Entry({{deps, "[" + quoted(kGuidB) + "]"}}) + "," +
                   Entry({{"key", R"("Assets/b.txt")"},
                          {"guid", quoted(kGuidB)},
                          {deps, "[" + quoted(kGuidC) + "]"}}) +
                   "," +
                   Entry({{"key", R"("Assets/c.txt")"},
                          {"guid", quoted(kGuidC)},
                          {deps, "[" + quoted(kGuidA) + "]"}})),
         "cycle"},
        {std::string(100000, '[') + std::string(100000, ']'), "not a JSON object"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ContentCatalog::Parse(c.text, &error), nullptr) << c.text.substr(0, 200);
        EXPECT_NE(error.find(c.reason), std::string::npos)
            << "error '" << error << "' should mention " << c.reason;
    }
    std::string error;
    EXPECT_NE(ContentCatalog::Parse(CatalogOf(good), &error), nullptr) << error;
    EXPECT_NE(ContentCatalog::Parse(CatalogOf(Entry({{"future", R"({"x": 1})"}})), &error), nullptr)
        << "members added by later builds are ignored";
}

TEST(ContentCatalog, SafeRelativePaths) {
    for (const char* path : {"a", "Assets/UI/icon.png", "a/b.c/d..e", "...x"})
        EXPECT_TRUE(ContentCatalog::IsSafeRelativePath(path)) << path;
    for (const char* path :
         {"", "/a", "a/", "a//b", ".", "..", "a/./b", "a/../b", "../a", "a\\b", "C:/x", "a/b:c"})
        EXPECT_FALSE(ContentCatalog::IsSafeRelativePath(path)) << path;
}

}  // namespace
