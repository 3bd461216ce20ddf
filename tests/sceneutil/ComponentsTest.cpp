/*
 * Tests the scene components on engine objects built for each case: fitting a camera and canvas
 * scalers to the screen's shape, spinning an object, showing the frame rate, and catching the
 * pointer without drawing. Each test sets up objects, lets the component act and reads the result
 * from the engine components beside it. The spinner and the frame rate text act as frames are
 * stepped, 0.02 seconds each unless a delta is given. The fitter acts when its object becomes
 * active, so its fields have to be filled before that.
 */
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "sceneutil/EmptyRaycast.h"
#include "sceneutil/FPS.h"
#include "sceneutil/Rotate.h"
#include "sceneutil/SceneUtilTest.h"
#include "sceneutil/ScreenFitter.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::GameObject;

class SceneComponentsTest : public testing_support::SceneUtilTest {};

// One screen shape and what it must yield. The reference width is the height times the ratio, 800
// * 0.5625 = 450, and the height is 200 times the orthographic size: 800 for 4 and 640 for 3.2.
struct FitCase {
    float ratio;
    float orthographicSize;
    engine::Vector2 referenceResolution;
};

TEST_F(SceneComponentsTest, FitScreenFollowsTheScreensShape) {
    const FitCase cases[] = {
        {0.5625f, 4.0f, {450, 800}},  // a 1080 x 1920 portrait screen
        {1.5f, 3.2f, {960, 640}},     // 3:2 and wider
        {1.4f, 4.0f, {1120, 800}},
    };
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* scaler = GameObject::Create("Canvas")->AddComponent<engine::CanvasScaler>();
    // The null entry is a slot with no scaler in it; FitScreen has to pass over it and still set
    // the real one.
    std::vector<engine::Ref<engine::CanvasScaler>> scalers{scaler, nullptr};
    for (const auto& c : cases) {
        ScreenFitter::FitScreen(c.ratio, camera, scalers);
        EXPECT_FLOAT_EQ(camera->orthographicSize(), c.orthographicSize) << c.ratio;
        EXPECT_TRUE(ApproxEqual(scaler->referenceResolution(), c.referenceResolution)) << c.ratio;
    }
    // From the scripts, with the camera destroyed: the scalers are still set.
    state().SetGlobal("scaler", scaler);
    // The global still names the camera after it is destroyed below, so the script hands FitScreen
    // a dead object, not nil.
    state().SetGlobal("camera", camera);
    engine::Object::DestroyImmediate(camera->gameObject());
    Run("ScreenFitter.FitScreen(0.5625, camera, { scaler })");
    EXPECT_TRUE(ApproxEqual(scaler->referenceResolution(), {450, 800}));
}

TEST_F(SceneComponentsTest, AScreenFitterFitsTheSceneWhenItIsCreated) {
    engine::Screen::SetResolution(1920, 1080);
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* scaler = GameObject::Create("Canvas")->AddComponent<engine::CanvasScaler>();
    GameObject* fitter = GameObject::Create("Fitter");
    // Inactive while the fields are filled: on an active object the fitter would wake inside
    // AddComponent, with neither camera nor scaler to fit.
    fitter->SetActive(false);
    auto* fit = fitter->AddComponent<ScreenFitter>();
    fit->mainCamera = camera;
    fit->canvasScaler = {scaler};
    fitter->SetActive(true);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 3.2f);
    // 1920 / 1080 is about 1.78, past 1.5, so the height is 640 and the width grows with the ratio
    // to about 1137.8.
    EXPECT_TRUE(ApproxEqual(scaler->referenceResolution(), {640 * 16.0f / 9.0f, 640}));
}

TEST_F(SceneComponentsTest, ACopiedFitterPointsAtTheCopiesOfWhatItHeld) {
    GameObject* scene = GameObject::Create("Scene");
    scene->SetActive(false);
    auto* camera = GameObject::Create("Camera", scene->transform())->AddComponent<engine::Camera>();
    auto* scaler =
        GameObject::Create("Canvas", scene->transform())->AddComponent<engine::CanvasScaler>();
    auto* fitter = scene->AddComponent<ScreenFitter>();
    fitter->mainCamera = camera;
    fitter->canvasScaler = {scaler};
    // References to objects inside the copied tree are redirected to their copies. Without that,
    // the copied fitter would go on resizing the original's camera and canvas.
    GameObject* copy = GameObject::Instantiate(*scene);
    auto* copied = copy->GetComponent<ScreenFitter>();
    EXPECT_EQ(copied->mainCamera.get(),
              copy->transform()->Find("Camera")->gameObject()->GetComponent<engine::Camera>());
    ASSERT_EQ(copied->canvasScaler.size(), 1u);
    EXPECT_EQ(copied->canvasScaler[0]->gameObject()->transform()->parent(), copy->transform());
}

TEST_F(SceneComponentsTest, RotateSpinsAHundredDegreesASecondAboutTheVertical) {
    GameObject* object = GameObject::Create("Spinner");
    // Starting at 10 shows that the spin continues from the angle it finds: 10 + 100 * 2 = 210.
    object->transform()->SetEulerAngles({0, 10, 0});
    auto* rotate = object->AddComponent<Rotate>();
    StepFrames(100);  // two seconds
    EXPECT_NEAR(rotate->angle.y, 210.0f, 1e-3f);
    EXPECT_NEAR(object->transform()->eulerAngles().y, 210.0f, 1e-2f);
}

struct FpsCase {
    double delta;
    const char* text;
    engine::Color color;
};

TEST_F(SceneComponentsTest, FpsShowsTheMeasuredRateInItsColour) {
    const FpsCase cases[] = {
        {1.0 / 64, "FPS: 64", engine::Color::green()},
        {1.0 / 40, "FPS: 40", {1, 1, 0, 1}},
        {1.0 / 16, "FPS: 16", engine::Color::red()},
    };
    // The cases run 32, 20 and 8 steps, half of each rate, so every counter refreshes at the last
    // step.
    for (const auto& c : cases) {
        GameObject* object = GameObject::Create("Fps");
        auto* text = object->AddComponent<engine::Text>();
        object->AddComponent<FPS>();
        // Each rate in steps that add up to exactly the half second between refreshes.
        StepFrames(static_cast<int>(0.5 / c.delta), c.delta);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->color(), c.color) << c.text;
        engine::Object::DestroyImmediate(object);
    }
}

class EmptyRaycastTest : public testing_support::UiFixture<testing_support::EngineTest> {};

TEST_F(EmptyRaycastTest, AnEmptyGraphicCatchesThePointer) {
    GameObject* area = NewUiObject("Area", canvas->gameObject()->transform());
    auto* rect = RectOf(area);
    // With both anchors and the pivot in the corner, the area is the 100 x 100 square at the
    // canvas's bottom left, and the tap at (50, 50) lands in its middle.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({100, 100});
    area->AddComponent<EmptyRaycast>();
    Record(area);
    StepFrames();
    Tap({50, 50});
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"Area:Enter", "Area:Down", "Area:Up",
                                                       "Area:Click", "Area:Exit"}));
}

}  // namespace
