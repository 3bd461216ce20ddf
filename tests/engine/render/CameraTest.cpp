/*
 * Checks how cameras convert between world, viewport and screen coordinates, which camera counts
 * as the main one, and how sorting layer names map to ids. The camera tests share a helper that
 * places each camera at z = -10, so a point at world z = 0 has depth 10.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class CameraTest : public testing_support::EngineTest {
protected:
    Camera* NewCamera(const std::string& name, bool orthographic) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition({0, 0, -10});
        auto* camera = object->AddComponent<Camera>();
        camera->SetOrthographic(orthographic);
        return camera;
    }
};

TEST_F(CameraTest, TheMainCameraIsTheFirstLiveOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = NewCamera("First", true);
    Camera* second = NewCamera("Second", true);
    EXPECT_EQ(Camera::main(), first);
    // Disabling the component and deactivating its object each take a camera out of the choice.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AnOrthographicCameraMapsItsViewOntoTheScreen) {
    Camera* camera = NewCamera("Main", true);
    camera->SetOrthographicSize(4);  // 8 units high on 1280 pixels: 160 pixels a unit
    EXPECT_FLOAT_EQ(camera->aspect(), 720.0f / 1280.0f);
    Vector3 screen = camera->WorldToScreenPoint({1, -2, 0});
    // The screen centre is (360, 640); at 160 pixels a unit, x = 1 adds 160 and y = -2 takes off
    // 320. The third value is the depth.
    EXPECT_TRUE(ApproxEqual(screen, {360 + 160, 640 - 320, 10}));
    EXPECT_TRUE(ApproxEqual(camera->ScreenToWorldPoint(screen), {1, -2, 0}));
    Ray ray = camera->ScreenPointToRay({0, 0, 0});
    EXPECT_TRUE(ApproxEqual(ray.direction, {0, 0, 1}));
    // Pixel (0, 0) is the bottom left corner: half width 4 * 720 / 1280 = 2.25, half height 4. The
    // ray starts on the near plane, not at the camera.
    EXPECT_TRUE(ApproxEqual(ray.origin, {-2.25f, -4, -10 + camera->nearClipPlane()}));
    // No aspect was set on this camera, so it follows the screen.
    Screen::SetResolution(1280, 720);
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
}

TEST_F(CameraTest, APerspectiveCameraWidensWithDistance) {
    Camera* camera = NewCamera("Main", false);
    camera->SetFieldOfView(90);  // half height = distance
    camera->SetAspect(1);
    // At depth 20 the half height is 20, so x = 20 lands on the right edge, 1, and y = 10 halfway
    // up from the centre, 0.75.
    EXPECT_TRUE(ApproxEqual(camera->WorldToViewportPoint({20, 10, 10}), {1, 0.75f, 20}));
    EXPECT_TRUE(ApproxEqual(camera->ViewportToWorldPoint({1, 0.75f, 20}), {20, 10, 10}));
    Ray ray = camera->ViewportPointToRay({1, 0.5f, 0});
    EXPECT_TRUE(ApproxEqual(ray.direction, Vector3(1, 0, 1).normalized()));
}

TEST(SortingLayerTest, NamesKeepTheirIdsAndDefaultComesFirst) {
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    // An unknown name gets an id on first use, and asking again must return the same one.
    int avatars = SortingLayer::NameToID("CameraTestAvatars");
    EXPECT_GT(avatars, 0);
    EXPECT_EQ(SortingLayer::NameToID("CameraTestAvatars"), avatars);
    EXPECT_EQ(SortingLayer::IDToName(avatars), "CameraTestAvatars");
    EXPECT_EQ(SortingLayer::IDToName(-1), "");
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(-1), -1);
}

}  // namespace
