// The scene utilities and the engine pieces they use, as templates and scenes name them.
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "host/GameContentTypes.h"
#include "sceneutil/Rotate.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace {

using namespace engine;

// Read context for a template that refers to no assets. An asset request fails the build, so a
// reference slipping into the JSON shows up at once; the content id is left empty.
class NoAssets : public ReadContext {
public:
    // There is no return after Fail, so this relies on Fail not coming back.
    Object* Asset(const AssetToken&, const AssetRequest&) override { Fail("no assets here"); }
    std::string ContentGuid(const AssetToken&) override { return {}; }
};

class TemplatesTest : public testing_support::EngineTest {};

TEST_F(TemplatesTest, AFittedSceneComesAliveFromItsTemplate) {
    RegisterGameContentTypes();
    rapidjson::Document document;
    // A "ref" names the "id" of a component in the same document. The fitter comes before the
    // camera and the scaler it refers to, so references can be settled only after the components
    // exist.
    document.Parse(R"({"objects": [{"name": "Scene", "components": [
        {"type": "ScreenFitter", "fields": {"mainCamera": {"ref": 2}, "canvasScaler": [{"ref": 3}]}}],
        "children": [
          {"name": "Camera", "components": [{"id": 2, "type": "Camera",
              "fields": {"orthographic": true, "orthographicSize": 5}}]},
          {"name": "Canvas", "components": [{"id": 3, "type": "CanvasScaler"}]},
          {"name": "Hero", "layer": 8, "components": [
            {"type": "SpriteRenderer", "fields": {"sortingLayerName": "Heroes", "sortingOrder": 3}},
            {"type": "BoxCollider2D", "fields": {"size": [2, 2], "offset": [0, 1]}},
            {"type": "Rotate"}]}]}]})");
    NoAssets assets;
    // The objects are built under the template store, which keeps them dormant until they are
    // instantiated.
    auto roots = TemplateBuilder::Build(document, SceneManager::TemplateStore(), assets, {});
    ASSERT_EQ(roots.size(), 1u);
    // Dormant in the template store: nothing is fitted, nothing can be hit.
    EXPECT_EQ(Camera::main(), nullptr);
    // The same ray hits the hero once the scene is instantiated, so the miss here is due to the
    // template being dormant.
    EXPECT_FALSE(Physics2D::Raycast({0, -5}, {0, 1}));

    GameObject* scene = GameObject::Instantiate(*roots[0]);
    auto* camera = scene->transform()->Find("Camera")->gameObject()->GetComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    // The template says 5, so a size of 4 shows that the copied fitter ran and reached the copied
    // camera: 720 / 1280 = 0.5625.
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 4.0f);  // the 720 x 1280 screen
    auto* scaler = scene->transform()->Find("Canvas")->gameObject()->GetComponent<CanvasScaler>();
    EXPECT_TRUE(ApproxEqual(scaler->referenceResolution(), {450, 800}));

    GameObject* hero = scene->transform()->Find("Hero")->gameObject();
    auto* sprite = hero->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->sortingLayerName(), "Heroes");
    EXPECT_EQ(sprite->sortingLayerID(), SortingLayer::NameToID("Heroes"));
    EXPECT_EQ(sprite->sortingOrder(), 3);
    // The box is 2 high and centred 1 above the hero at the origin, so it spans y from 0 to 2. The
    // ray going up from -5 meets its lower edge after 5 units.
    RaycastHit2D hit = Physics2D::Raycast({0, -5}, {0, 1});
    EXPECT_EQ(hit.transform(), hero->transform());
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    EXPECT_NE(hero->GetComponent<Rotate>(), nullptr);
}

}  // namespace
