// libFuzzer target: the JSON assets read on the main thread: window templates and scenes
// (built, then instantiated), sprite atlases, skeletons, SDF fonts and materials. The first
// byte picks the kind; the rest is the file.
#include "engine/assets/AssetDecoding.h"
#include "engine/assets/ComponentTypes.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/UiComponentTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

struct Entry {
    std::string name;
    engine::Ref<engine::Object> value;
    static void Describe(engine::RecordFields<Entry>& fields) {
        fields.Field("name", &Entry::name).Field("value", &Entry::value);
    }
};

// A component with references of each kind, so fuzzed templates can point anywhere.
class Holder : public engine::Cloneable<Holder, engine::Behaviour> {
public:
    void RemapReferences(const engine::ReferenceRemap& remap) override {
        remap.Remap(target);
        remap.Remap(transformRef);
        for (auto& entry : entries)
            remap.Remap(entry.value);
    }
    int number = 0;
    std::string text;
    engine::Vector3 offset;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> transformRef;
    engine::Ref<engine::Sprite> sprite;
    engine::AssetReference later;
    std::vector<Entry> entries;
};

// Resolves "Assets/a.png" (a texture, or its sprite) and "Assets/a.txt"; nothing else.
class FuzzContext final : public engine::ReadContext {
public:
    FuzzContext(engine::Texture2D& texture, engine::Sprite& sprite, engine::TextAsset& text,
                engine::UnknownMembers* tolerated)
        : ReadContext(tolerated), m_texture(texture), m_sprite(sprite), m_text(text) {}
    engine::Object* Asset(const engine::AssetToken& token,
                          const engine::AssetRequest& request) override {
        if (token.key == "Assets/a.png" && request.Accepts(engine::AssetType::Texture2D))
            return request.sprite ? static_cast<engine::Object*>(&m_sprite) : &m_texture;
        if (token.key == "Assets/a.txt" && request.Accepts(engine::AssetType::TextAsset))
            return &m_text;
        Fail("unknown asset");
    }
    std::string ContentGuid(const engine::AssetToken& token) override {
        if (token.key.empty())
            return std::string(token.guid);
        Fail("unknown key");
    }

private:
    engine::Texture2D& m_texture;
    engine::Sprite& m_sprite;
    engine::TextAsset& m_text;
};

struct Setup {
    Setup() {
        engine::Log::SetConsoleEnabled(false);
        // The UI's types too: a RectTransform entry chooses the object's transform.
        engine::RegisterUiComponentTypes();
        engine::ComponentTypes::Register<Holder>("Holder")
            .Field("number", &Holder::number)
            .Field("text", &Holder::text)
            .Field("offset", &Holder::offset)
            .Field("target", &Holder::target)
            .Field("transformRef", &Holder::transformRef)
            .Field("sprite", &Holder::sprite)
            .Field("later", &Holder::later)
            .Field("entries", &Holder::entries);
    }
    engine::World world;
    engine::Texture2D texture{"a", 2, 2, std::vector<uint8_t>(16, 255)};
    engine::Sprite sprite{"a", &texture, engine::Rect(0, 0, 2, 2)};
    engine::TextAsset text{"a", "print(1)"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size == 0)
        return 0;
    static constexpr engine::AssetType kTypes[] = {
        engine::AssetType::Prefab,       engine::AssetType::Scene,   engine::AssetType::SpriteAtlas,
        engine::AssetType::SkeletonData, engine::AssetType::SdfFont, engine::AssetType::Material,
    };
    engine::AssetType type = kTypes[data[0] % std::size(kTypes)];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    rapidjson::Document document;
    std::string error;
    if (!engine::ParseJson(text, document, error))
        return 0;
    // Strict as the content build reads, or tolerant as the game reads what it downloaded.
    engine::UnknownMembers tolerated;
    bool tolerant = (data[0] / std::size(kTypes)) % 2 == 1;
    FuzzContext context(setup.texture, setup.sprite, setup.text, tolerant ? &tolerated : nullptr);
    try {
        if (type == engine::AssetType::Prefab || type == engine::AssetType::Scene) {
            engine::Scene scratch("fuzz", false);
            engine::TemplateBuilder::Options options;
            options.singleRoot = type == engine::AssetType::Prefab;
            for (engine::GameObject* root :
                 engine::TemplateBuilder::Build(document, scratch, context, options)) {
                engine::GameObject* copy = engine::GameObject::Instantiate(*root);
                engine::Object::DestroyImmediate(copy);
                engine::Object::DestroyImmediate(root);
            }
        } else {
            engine::ReadJsonAsset(type, document, context, "fuzzed");
        }
    } catch (const engine::ContentError&) {
    }
    return 0;
}
