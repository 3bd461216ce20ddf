// The signed-distance-field texts: their fields as templates give them, and their material.
#include "engine/assets/ComponentTypes.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/SdfTextUGUI.h"
#include "engine/ui/UiComponentTypes.h"
#include "engine/ui/UiTest.h"

#include <rapidjson/document.h>

using namespace engine;

namespace {

// Resolves the two assets the templates below name.
class FontAssets : public ReadContext {
public:
    Object* Asset(const AssetToken& token, const AssetRequest& request) override {
        if (token.key == "Assets/Title.asset" && request.Accepts(AssetType::SdfFont))
            return &font;
        if (token.key == "Assets/Outline.mat" && request.Accepts(AssetType::Material))
            return &outline;
        Fail("unknown asset");
    }
    std::string ContentGuid(const AssetToken&) override { return {}; }

    Material fontMaterial{"Title", {"sdf"}};
    Material outline{"Outline", {"sdf-outline"}};
    SdfFont font{"Title", {nullptr, nullptr, &fontMaterial, 32, 40, {}}};
};

class SdfTextTest : public testing_support::UiTest {
protected:
    GameObject* Build(const std::string& json) {
        RegisterUiComponentTypes();
        rapidjson::Document document;
        document.Parse(json.c_str());
        auto roots = TemplateBuilder::Build(document, SceneManager::TemplateStore(), assets, {});
        EXPECT_EQ(roots.size(), 1u);
        return roots.empty() ? nullptr : roots[0];
    }
    FontAssets assets;
};

TEST_F(SdfTextTest, TemplatesSetEveryFieldAndTheFontGivesTheMaterialByDefault) {
    GameObject* root = Build(R"({"objects": [{"name": "Label", "components": [
        {"type": "RectTransform"},
        {"type": "SdfTextUGUI", "fields": {"text": "Play", "font": {"key": "Assets/Title.asset"},
            "fontSize": 48, "color": [1, 0, 0, 0.5], "raycastTarget": false}}],
        "children": [{"name": "Floating", "components": [
        {"type": "SdfText", "fields": {"text": "+12", "font": {"key": "Assets/Title.asset"},
            "fontSharedMaterial": {"key": "Assets/Outline.mat"}, "color": [0, 1, 0, 1]}}]}]}]})");
    ASSERT_NE(root, nullptr);
    auto* label = root->GetComponent<SdfTextUGUI>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Play");
    EXPECT_EQ(label->font(), &assets.font);
    EXPECT_EQ(label->fontSharedMaterial(), &assets.fontMaterial) << "the font's own material";
    EXPECT_EQ(label->fontSize(), 48.0f);
    EXPECT_EQ(label->color(), Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(label->raycastTarget());

    auto* floating = root->transform()->GetChild(0)->GetComponent<SdfText>();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->fontSharedMaterial(), &assets.outline);
    EXPECT_EQ(floating->color(), Color(0, 1, 0, 1));

    // A copy keeps the settings; a language's font without a material keeps the text's own.
    GameObject* copy = GameObject::Instantiate(*root, canvas->transform());
    auto* copied = copy->transform()->GetChild(0)->GetComponent<SdfText>();
    EXPECT_EQ(copied->text(), "+12");
    copied->SetFont(nullptr);
    EXPECT_EQ(copied->fontSharedMaterial(), &assets.outline);
    label->SetFont(nullptr);
    EXPECT_EQ(label->fontSharedMaterial(), nullptr);
}

}  // namespace
