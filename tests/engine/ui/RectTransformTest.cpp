#include "engine/assets/ComponentTypes.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiComponentTypes.h"
#include "engine/ui/UiTest.h"

#include <rapidjson/document.h>

using namespace engine;

namespace {

class RectTransformTest : public testing_support::UiTest {};

void ExpectNear(const Vector2& actual, const Vector2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleInTheParents) {
    // The parent: 200 x 100, lower left corner at (100, 200) of the screen.
    GameObject* parent = Box("Parent", nullptr, 100, 200, 200, 100);
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect expectedRect;
        Vector2 expectedLowerLeft;  // on the screen
    };
    const std::vector<Case> cases = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {40, 20},
         {0, 0},
         {-20, -10, 40, 20},
         {180, 240}},
        {"upper right, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {40, 20},
         {-5, -5},
         {-40, -20, 40, 20},
         {255, 275}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -10},
         {0, 0},
         {-90, -45, 180, 90},
         {110, 205}},
        {"stretched across, fixed height",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 30},
         {0, 10},
         {-100, 0, 200, 30},
         {100, 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* child = NewUiObject(c.name, parent->transform());
        RectTransform* rect = RectOf(child);
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rect->rect(), c.expectedRect);
        ExpectNear(rect->anchoredPosition(), c.anchoredPosition);
        auto corners = rect->GetWorldCorners();
        ExpectNear({corners[0].x, corners[0].y}, c.expectedLowerLeft);
        ExpectNear({corners[2].x, corners[2].y},
                   c.expectedLowerLeft + Vector2(c.expectedRect.width, c.expectedRect.height));
    }
}

TEST_F(RectTransformTest, AParentsNewSizeReachesChildrenAtTheLayoutPass) {
    GameObject* parent = Box("Parent", nullptr, 0, 0, 200, 100);
    GameObject* child = NewUiObject("Child", parent->transform());
    RectOf(child)->SetAnchorMin({0, 0});
    RectOf(child)->SetAnchorMax({1, 1});
    RectOf(child)->SetSizeDelta({0, 0});
    RectOf(parent)->SetSizeDelta({400, 300});
    StepFrames();
    EXPECT_EQ(RectOf(child)->rect(), Rect(-200, -150, 400, 300));
    ExpectNear(RectOf(child)->anchoredPosition(), {0, 0});

    // The screen itself is the canvas's rectangle.
    Screen::SetResolution(1080, 1920);
    StepFrames();
    EXPECT_EQ(RectOf(canvas->gameObject())->rect(), Rect(-540, -960, 1080, 1920));
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlaceOrTheAnchoredPosition) {
    GameObject* a = Box("A", nullptr, 0, 0, 100, 100);
    GameObject* b = Box("B", nullptr, 300, 300, 100, 100);
    GameObject* child = Box("Child", a, 10, 10, 20, 20);
    child->transform()->SetParent(b->transform(), true);
    ExpectNear({child->transform()->position().x, child->transform()->position().y}, {10, 10});
    ExpectNear(RectOf(child)->anchoredPosition(), {-290, -290});
    child->transform()->SetParent(a->transform(), false);
    ExpectNear(RectOf(child)->anchoredPosition(), {-290, -290});
}

// The content system's reader, with no assets: only the object graph is under test.
class NoAssets : public ReadContext {
public:
    Object* Asset(const AssetToken&, const AssetRequest&) override { return nullptr; }
    std::string ContentGuid(const AssetToken&) override { return {}; }
};

std::vector<GameObject*> BuildTemplate(const std::string& json) {
    RegisterUiComponentTypes();
    rapidjson::Document document;
    document.Parse(json.c_str());
    NoAssets context;
    return TemplateBuilder::Build(document, SceneManager::TemplateStore(), context, {});
}

TEST_F(RectTransformTest, ATemplateEntryMakesTheObjectsTransformARectTransform) {
    auto roots = BuildTemplate(R"({"objects": [{"name": "Window", "components": [
        {"type": "Image"},
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 200], "pivot": [0, 0]}}],
        "children": [{"name": "Plain"}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    auto* rect = dynamic_cast<RectTransform*>(roots[0]->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->rect(), Rect(0, 0, 300, 200));
    EXPECT_EQ(roots[0]->components().front().get(), rect) << "the transform comes first";
    Transform* plain = roots[0]->transform()->GetChild(0);
    EXPECT_EQ(dynamic_cast<RectTransform*>(plain), nullptr);

    GameObject* copy = GameObject::Instantiate(*roots[0], canvas->transform());
    auto* copied = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->sizeDelta(), Vector2(300, 200));

    for (const char* twice : {R"({"type": "Transform"}, {"type": "RectTransform"})",
                              R"({"type": "RectTransform"}, {"type": "RectTransform"})"}) {
        std::string json = std::string(R"({"objects": [{"components": [)") + twice + "]}]}";
        EXPECT_THROW(BuildTemplate(json), ContentError) << twice;
    }
}

}  // namespace
