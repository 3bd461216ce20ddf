/*
 * Tests the script extensions of transforms: setters for single coordinates, removal of children,
 * layers for a whole tree, an endless spin, and the screen rectangle of a UI element. The simple
 * setters run as Lua on objects shared by name, and their effect is read from the transform in
 * C++. The rectangle functions and the layer walk are called directly. Effects that take time are
 * checked after stepping frames of 0.02 seconds, so 50 frames make a second.
 */
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "sceneutil/SceneUtilTest.h"
#include "sceneutil/TransformExt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;

class TransformExtTest : public testing_support::SceneUtilTest {};

// A script call on the transform `t` and the full state expected after it, so that a setter
// disturbing another coordinate is caught too.
struct SetterCase {
    const char* call;
    Vector3 position, localPosition, localScale;
};

// Each call replaces what it names and keeps the rest, through the method form scripts use.
TEST_F(TransformExtTest, SettersReplaceOnlyWhatTheyName) {
    const SetterCase cases[] = {
        {"t:SetPosX(9)", {9, 2, 3}, {8, 2, 3}, {1, 2, 3}},
        {"t:SetPosY(9)", {1, 9, 3}, {0, 9, 3}, {1, 2, 3}},
        {"t:SetPosZ(9)", {1, 2, 9}, {0, 2, 9}, {1, 2, 3}},
        {"t:SetPosXY(7, 9)", {7, 9, 3}, {6, 9, 3}, {1, 2, 3}},
        {"t:SetLocalPosX(9)", {10, 2, 3}, {9, 2, 3}, {1, 2, 3}},
        {"t:SetLocalPosY(9)", {1, 9, 3}, {0, 9, 3}, {1, 2, 3}},
        {"t:SetLocalPosZ(9)", {1, 2, 9}, {0, 2, 9}, {1, 2, 3}},
        {"t:SetLocalPosXY(7, 9)", {8, 9, 3}, {7, 9, 3}, {1, 2, 3}},
        {"t:SetLocalScaleX(5)", {1, 2, 3}, {0, 2, 3}, {5, 2, 3}},
        {"t:SetLocalScaleY(5)", {1, 2, 3}, {0, 2, 3}, {1, 5, 3}},
        {"t:SetLocalScaleXY(5)", {1, 2, 3}, {0, 2, 3}, {5, 5, 3}},
        {"TransformExt.SetLocalPosX(t, 9)", {10, 2, 3}, {9, 2, 3}, {1, 2, 3}},
    };
    GameObject* parent = GameObject::Create("Parent");
    // The parent's offset makes world and local x differ by 1, which tells the two families of
    // setters apart: SetPosX(9) gives a local x of 8, SetLocalPosX(9) a world x of 10.
    parent->transform()->SetPosition({1, 0, 0});
    for (const auto& c : cases) {
        // A new object for each case, so no case starts from what the last one left. Shared points
        // the global at the new one.
        GameObject* object = Shared("Object", parent->transform());
        object->transform()->SetLocalPosition({0, 2, 3});
        object->transform()->SetLocalScale({1, 2, 3});
        Run("local t = Object.transform\n" + std::string(c.call));
        EXPECT_TRUE(ApproxEqual(object->transform()->position(), c.position)) << c.call;
        EXPECT_TRUE(ApproxEqual(object->transform()->localPosition(), c.localPosition)) << c.call;
        EXPECT_EQ(object->transform()->localScale(), c.localScale) << c.call;
    }
}

TEST_F(TransformExtTest, RotationYKeepsTheOtherLocalAnglesAndAnchoredSettersKeepTheOtherAxis) {
    GameObject* object = Shared("Object");
    // The 30 about x must survive the change of y; a setter that built the rotation from y alone
    // would lose it.
    object->transform()->SetLocalEulerAngles({30, 0, 0});
    Run("Object.transform:SetLocalRotationY(90)");
    EXPECT_TRUE(ApproxEqual(object->transform()->localEulerAngles(), {30, 90, 0}));

    // The RectTransform is passed in at creation, so the object's transform is one and the
    // static_cast is valid.
    GameObject* ui = GameObject::Create("Ui", nullptr, std::make_unique<engine::RectTransform>());
    auto* rect = static_cast<engine::RectTransform*>(ui->transform());
    state().SetGlobal("rect", rect);
    rect->SetAnchoredPosition({3, 4});
    Run("rect:SetAnchoredPosX(10)");
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(10, 4));
    Run("rect:SetAnchoredPosY(20)");
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(10, 20));
    Run("TransformExt.SetAnchoredPosXY(rect, 1, 2)");
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(1, 2));
    // A plain transform has no rectangle: the script gets an error, not a crash.
    EXPECT_NE(ErrorOf("Object.transform:GetWorldCorner()").find("no RectTransform"),
              std::string::npos);
}

TEST_F(TransformExtTest, DestroyAllChildrenTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = Shared("Parent");
    // Held as Ref, which tests false once its object is destroyed; a raw pointer would dangle
    // after the frame.
    engine::Ref<GameObject> a = GameObject::Create("A", parent->transform());
    engine::Ref<GameObject> b = GameObject::Create("B", parent->transform());
    Run("Parent.transform:DestroyAllChildren()");
    // Still 2 straight after the call, so a script may finish its work with the children in the
    // same frame.
    EXPECT_EQ(parent->transform()->childCount(), 2);
    StepFrames();
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(TransformExtTest, SetLayerReachesAHundredThousandDeepHierarchy) {
    GameObject* top = GameObject::Create("Top");
    GameObject* at = top;
    // A second branch beside the deep one: a walk that only followed one child per level would
    // miss it.
    GameObject* side = GameObject::Create("Side", top->transform());
    for (int i = 0; i < 100000; ++i)
        at = GameObject::Create("Level", at->transform());
    TransformExt::SetLayer(*top->transform(), 5);
    EXPECT_EQ(top->layer(), 5);
    EXPECT_EQ(side->layer(), 5);
    EXPECT_EQ(at->layer(), 5);
}

TEST_F(TransformExtTest, DORotateLoopSpinsOneTurnPerDurationWithoutEnd) {
    GameObject* object = Shared("Spinner");
    Run("spin = Spinner.transform:DORotateLoop(2)");
    StepFrames(50);  // one second: half a turn
    // Half a turn looks the same in either direction, so this checks only the speed. The later
    // check at a quarter turn settles the direction.
    EXPECT_TRUE(ApproxEqual(object->transform()->localRotation() * Vector3::right(), {-1, 0, 0}));
    StepFrames(75);  // two and a half seconds: a turn and a quarter, the other way from +y
    // 125 frames are 2.5 seconds, 450 degrees at 180 a second, which leaves 90. Right ends at -y,
    // so the spin about z is negative. Passing a full turn also shows that it doesn't stop after
    // the first loop.
    EXPECT_TRUE(ApproxEqual(object->transform()->localRotation() * Vector3::right(), {0, -1, 0}));
    EXPECT_TRUE(Eval<bool>("spin:IsActive()"));
    Run("spin:Kill()");
    EXPECT_FALSE(Eval<bool>("spin:IsActive()"));
}

TEST_F(TransformExtTest, ScreenRectIsTheBottomLeftCornerAsTheMainCameraSeesIt) {
    GameObject* ui = GameObject::Create("Ui", nullptr, std::make_unique<engine::RectTransform>());
    auto* rect = static_cast<engine::RectTransform*>(ui->transform());
    rect->SetSizeDelta({2, 2});  // centred pivot: corners at (-1, -1) and (1, 1)
    // The corner returned is the upper left one, x -1 and y 1, while GetScreenRect below starts
    // from the lower left.
    EXPECT_TRUE(ApproxEqual(TransformExt::GetWorldCorner(*rect), {-1, 1, 0}));
    // Without a main camera there is no view to project through, so the call throws instead of
    // returning a made-up rectangle.
    EXPECT_THROW(TransformExt::GetScreenRect(*rect, {50, 60}), std::runtime_error);

    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4);  // 160 pixels a unit on the 720 x 1280 screen
    engine::Rect screen = TransformExt::GetScreenRect(*rect, {50, 60});
    // The camera looks at the origin, which lies at the screen's centre (360, 640). The corner at
    // (-1, -1) is 160 pixels left and down from it: (200, 480).
    EXPECT_FLOAT_EQ(screen.x, 360 - 160);
    EXPECT_FLOAT_EQ(screen.y, 640 - 160);
    // The size is the one passed in, not the element's own, which would be 320 x 320 pixels.
    EXPECT_EQ(screen.size(), engine::Vector2(50, 60));
}

}  // namespace
