#include "ComponentsTest.h"
#include "components/LocalizationComponent.h"
#include "components/LocalizationModel.h"
#include "storage/UserDefault.h"

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::LogType;

namespace {

// A table with fonts and materials for ZH_CN and EN_US (each language's Title material; EN_US
// also has a Bubble one), and a host whose scripts answer "<key>/<params joined by ,>".
class LocalizationTest : public testing_support::ComponentsTest {
protected:
    struct Look {
        std::unique_ptr<engine::Font> font;
        std::unique_ptr<engine::SdfFont> sdfFont;
        std::unique_ptr<engine::Material> title, bubble;
    };

    void SetUp() override {
        ComponentsTest::SetUp();
        // The host binds the scripts' function once they started; a fresh start binds this one.
        engine::Object::DestroyImmediate(host->gameObject());
        entry = std::make_unique<engine::TextAsset>(
            "Entry",
            std::string(testing_support::kQuietHostGlobals) + testing_support::kComponentEntry + R"(
            function GetLocalizedText(key, parameters)
                return key .. "/" .. table.concat(parameters or {}, ",")
            end
        )");
        host = StartHost();
        chinese = MakeLook("zh");
        english = MakeLook("en");
        english.bubble =
            std::make_unique<engine::Material>("en bubble", engine::Material::Definition{});
        table = MakeTable({Language::ZH_CN, Language::EN_US});
        defaultFont = std::make_unique<engine::Font>("label's own", "");
        defaultSdfFont =
            std::make_unique<engine::SdfFont>("label's own sdf", engine::SdfFont::Definition{});
        defaultMaterial = std::make_unique<engine::Material>("label's own material",
                                                             engine::Material::Definition{});
    }
    void TearDown() override {
        if (model)
            engine::Object::DestroyImmediate(model->gameObject());
        // The assets go with the world they were made in, as the host's entry does.
        chinese = {};
        english = {};
        table.reset();
        defaultFont.reset();
        defaultSdfFont.reset();
        defaultMaterial.reset();
        ComponentsTest::TearDown();
    }

    LuaManager* StartHost(bool start = true) {
        auto* started = GameObject::Create("LuaManager")->AddComponent<LuaManager>();
        started->StopAllCoroutines();
        started->LuaEntry = entry.get();
        if (start) {
            started->Initialize();
            EXPECT_TRUE(StepUntil([started] { return started->isInitialized(); }));
        }
        return started;
    }
    static Look MakeLook(const std::string& name) {
        Look look;
        look.font = std::make_unique<engine::Font>(name + " font", "");
        look.sdfFont =
            std::make_unique<engine::SdfFont>(name + " sdf", engine::SdfFont::Definition{});
        look.title =
            std::make_unique<engine::Material>(name + " title", engine::Material::Definition{});
        return look;
    }
    std::unique_ptr<LocalizationConfig> MakeTable(const std::vector<Language>& languages) {
        auto made = std::make_unique<LocalizationConfig>();
        for (Language language : languages) {
            const Look& look = language == Language::EN_US ? english : chinese;
            LocalizationConfig::Config config;
            config.language = language;
            config.font = look.font.get();
            config.sdfFont = look.sdfFont.get();
            config.sdfMaterials.push_back({SdfMaterialType::Title, look.title.get()});
            if (look.bubble)
                config.sdfMaterials.push_back({SdfMaterialType::Bubble, look.bubble.get()});
            config.textFiles.push_back({language == Language::EN_US ? "en" : "zh", "", {}});
            made->m_config.push_back(std::move(config));
        }
        return made;
    }
    // A fresh model over `config`, reading the stored preference as a start would.
    LocalizationModel* MakeModel(const LocalizationConfig* config) {
        if (model)
            engine::Object::DestroyImmediate(model->gameObject());
        GameObject* object = GameObject::Create("Model");
        object->SetActive(false);
        model = object->AddComponent<LocalizationModel>();
        model->m_localizationConfig = const_cast<LocalizationConfig*>(config);
        object->SetActive(true);
        return model;
    }
    static void StoreLanguage(const std::string& text) {
        UserDefault::Instance().SetStringForKey(LocalizationModel::LANGUAGE_KEY, text);
    }

    // The three kinds of label, each with text, font and material of its own, configured as a
    // template would configure them, then awoken.
    struct Labels {
        engine::Text* text = nullptr;
        engine::SdfTextUGUI* sdfText = nullptr;
        engine::SdfText* sdfMeshText = nullptr;
    };
    Labels MakeLabel(const std::string& key, bool text, bool sdfText, bool sdfMeshText,
                     SdfMaterialType type = SdfMaterialType::Title) {
        GameObject* object = GameObject::Create("Label");
        object->SetActive(false);
        Labels labels;
        auto* component = object->AddComponent<LocalizationComponent>();
        if (text) {
            labels.text = object->AddComponent<engine::Text>();
            labels.text->SetText("own");
            labels.text->SetFont(defaultFont.get());
            component->m_text = labels.text;
        }
        auto ownSdf = [this](engine::SdfTextSettings& sdf) {
            sdf.SetText("own");
            sdf.SetFont(defaultSdfFont.get());
            sdf.SetFontSharedMaterial(defaultMaterial.get());
        };
        if (sdfText) {
            labels.sdfText =
                GameObject::Create("Sdf", object->transform())->AddComponent<engine::SdfTextUGUI>();
            ownSdf(*labels.sdfText);
            component->m_sdfText = labels.sdfText;
        }
        if (sdfMeshText) {
            labels.sdfMeshText =
                GameObject::Create("Mesh", object->transform())->AddComponent<engine::SdfText>();
            ownSdf(*labels.sdfMeshText);
            component->m_sdfMeshText = labels.sdfMeshText;
        }
        component->m_key = key;
        component->m_params = {"a", "b"};
        component->m_sdfMaterialType = type;
        object->SetActive(true);
        return labels;
    }

    Look chinese, english;
    std::unique_ptr<LocalizationConfig> table;
    std::unique_ptr<engine::Font> defaultFont;
    std::unique_ptr<engine::SdfFont> defaultSdfFont;
    std::unique_ptr<engine::Material> defaultMaterial;
    LocalizationModel* model = nullptr;
};

TEST_F(LocalizationTest, TheLanguageComesFromThePreferenceByItsExactName) {
    struct Case {
        const char* stored;
        Language expected;
    };
    const Case cases[] = {
        {"", Language::ZH_CN},        {"FR", Language::FR},     {"fr", Language::ZH_CN},
        {"EN_US", Language::EN_US},   {"4", Language::FR},      {"99", Language::ZH_CN},
        {"Klingon", Language::ZH_CN}, {" FR", Language::ZH_CN},
    };
    for (const Case& c : cases) {
        StoreLanguage(c.stored);
        EXPECT_EQ(MakeModel(table.get())->GetCurLanguage(), c.expected) << "'" << c.stored << "'";
    }
    EXPECT_EQ(LocalizationModel::Instance.get(), model);
    EXPECT_EQ(model->gameObject()->name(), "[LocalizationModel]");
}

TEST_F(LocalizationTest, AChangedLanguageIsStoredByNameAndTakesItsLook) {
    StoreLanguage("");
    MakeModel(table.get());
    EXPECT_EQ(model->font(), chinese.font.get());

    model->ChangeLanguageWithString("EN_US");
    EXPECT_EQ(UserDefault::Instance().GetStringForKey("LanguageKey"), "EN_US");
    EXPECT_EQ(model->GetCurLanguage(), Language::EN_US);
    EXPECT_EQ(model->font(), english.font.get());
    EXPECT_EQ(model->sdfFont(), english.sdfFont.get());
    EXPECT_EQ(model->GetSdfMaterial(SdfMaterialType::Bubble), english.bubble.get());
    EXPECT_EQ(model->GetSdfMaterial(SdfMaterialType::Tab), nullptr);
    ASSERT_EQ(model->GetTextFiles().size(), 1u);
    EXPECT_EQ(model->GetTextFiles()[0].shortName, "en");
    EXPECT_EQ(model->GetLanguageOptions(),
              (std::vector<Language>{Language::ZH_CN, Language::EN_US}));

    // The next start reads it back.
    EXPECT_EQ(MakeModel(table.get())->GetCurLanguage(), Language::EN_US);

    const std::pair<Language, const char*> keys[] = {{Language::EN_US, "lang_en"},
                                                     {Language::ZH_TW, "lang_zhtw"},
                                                     {Language::ZH_CN, "lang_zhcn"},
                                                     {Language::ID, "lang_id"}};
    for (const auto& [language, key] : keys)
        EXPECT_EQ(LocalizationModel::GetLanguageDescKey(language), key);
}

// The first of plain text, UI SDF text and scene SDF text is the one localized, text and font
// alike; an SDF text takes the language's SDF font and, when the language has one, the
// material of its kind.
TEST_F(LocalizationTest, ALabelLocalizesItsFirstTextOnly) {
    StoreLanguage("EN_US");
    MakeModel(table.get());

    Labels both = MakeLabel("title", true, true, false);
    EXPECT_EQ(both.text->text(), "title/a,b");
    EXPECT_EQ(both.text->font(), english.font.get());
    EXPECT_EQ(both.sdfText->text(), "own");
    EXPECT_EQ(both.sdfText->font(), defaultSdfFont.get());
    EXPECT_EQ(both.sdfText->fontSharedMaterial(), defaultMaterial.get());

    Labels sdf = MakeLabel("bubble", false, true, true, SdfMaterialType::Bubble);
    EXPECT_EQ(sdf.sdfText->text(), "bubble/a,b");
    EXPECT_EQ(sdf.sdfText->font(), english.sdfFont.get());
    EXPECT_EQ(sdf.sdfText->fontSharedMaterial(), english.bubble.get());
    EXPECT_EQ(sdf.sdfMeshText->text(), "own");

    Labels noMaterial = MakeLabel("tab", false, false, true, SdfMaterialType::Tab);
    EXPECT_EQ(noMaterial.sdfMeshText->text(), "tab/a,b");
    EXPECT_EQ(noMaterial.sdfMeshText->font(), english.sdfFont.get());
    EXPECT_EQ(noMaterial.sdfMeshText->fontSharedMaterial(), defaultMaterial.get())
        << "a kind the language has no material for keeps its own";

    Labels noKey = MakeLabel("", true, false, false);
    EXPECT_EQ(noKey.text->text(), "own");
    EXPECT_EQ(noKey.text->font(), english.font.get());
}

// A language the table has no entry for takes ZH_CN's look and stays the player's choice;
// with no ZH_CN entry either, labels keep their own fonts and materials.
TEST_F(LocalizationTest, ALanguageWithoutAnEntryFallsBackToZhCnOrToTheLabelsOwnLook) {
    StoreLanguage("FR");
    MakeModel(table.get());
    EXPECT_EQ(model->GetCurLanguage(), Language::FR);
    EXPECT_EQ(model->font(), chinese.font.get());
    EXPECT_EQ(model->GetSdfMaterial(SdfMaterialType::Title), chinese.title.get());
    EXPECT_EQ(CountLog(LogType::Warning, "no config for FR; using ZH_CN's"), 1);

    auto englishOnly = MakeTable({Language::EN_US});
    MakeModel(englishOnly.get());
    EXPECT_EQ(CountLog(LogType::Warning, "no config for ZH_CN"), 1);
    EXPECT_EQ(model->font(), nullptr);
    EXPECT_TRUE(model->GetTextFiles().empty());
    Labels plain = MakeLabel("k", true, false, false);
    EXPECT_EQ(plain.text->font(), defaultFont.get());
    Labels sdf = MakeLabel("k", false, true, false);
    EXPECT_EQ(sdf.sdfText->font(), defaultSdfFont.get());
    EXPECT_EQ(sdf.sdfText->fontSharedMaterial(), defaultMaterial.get());
}

// A label of the start-up screen awakes before the scripts run, or with no host at all: it
// shows its key, and never starts the scripts.
TEST_F(LocalizationTest, BeforeTheScriptsRunALabelShowsItsKey) {
    engine::Object::DestroyImmediate(host->gameObject());
    host = nullptr;
    EXPECT_EQ(MakeLabel("loading", true, false, false).text->text(), "loading");

    host = StartHost(false);
    EXPECT_EQ(MakeLabel("loading", true, false, false).text->text(), "loading");
    EXPECT_FALSE(host->isInitialized());
    host->Initialize();
    ASSERT_TRUE(StepUntil([this] { return host->isInitialized(); }));
    EXPECT_EQ(MakeLabel("loading", true, false, false).text->text(), "loading/a,b");
}

}  // namespace
