/*
 * Tests the helpers scripts use for enumerations, raycasts, alpha and text fades, as seen from
 * Lua. Each test runs a script that leaves its results in globals and then reads them back with
 * Eval, or reads the error text with ErrorOf. Objects made in C++ reach the scripts through
 * SetGlobal.
 */
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/SdfText.h"
#include "sceneutil/SceneUtilTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;

class LuaSceneutilTest : public testing_support::SceneUtilTest {};

// The enumeration may be given as its type or by its registered name. Its entries overwrite keys
// of the same name, so Linear goes from "mine" to 0, other keys stay, and a nil table is accepted
// without an error.
TEST_F(LuaSceneutilTest, Enum2LuaTableCopiesAnEnumerationIntoATable) {
    Run(R"(
        t = { Linear = "mine", other = 1 }
        EnumHelper.Enum2LuaTable(t, Ease)
        byName = {}
        EnumHelper.Enum2LuaTable(byName, "LoopType")
        EnumHelper.Enum2LuaTable(nil, Ease)
    )");
    EXPECT_EQ(Eval<int>("t.Linear"), 0);
    EXPECT_EQ(Eval<int>("t.InOutCubic"), 6);
    EXPECT_EQ(Eval<int>("t.other"), 1);
    EXPECT_EQ(Eval<int>("byName.Incremental"), 2);
    // An empty table, an unknown name, a number and a type that is no enumeration must be refused
    // before anything is written, so the table still has its single key.
    for (const char* wrong : {"{}", "'NoSuchEnum'", "42", "Vector3"}) {
        Run("t = { kept = true }");
        std::string error = ErrorOf(std::string("EnumHelper.Enum2LuaTable(t, ") + wrong + ")");
        EXPECT_NE(error.find("not a registered enumeration"), std::string::npos) << wrong;
        EXPECT_TRUE(Eval<bool>("next(t) == 'kept' and next(t, 'kept') == nil")) << wrong;
    }
}

TEST_F(LuaSceneutilTest, RaycastsReturnTheirRecordsToTheScripts) {
    GameObject* target = GameObject::Create("Target");
    // The ray starts at z -10 and runs along +z, so it meets the target at z 5 after 15 units. The
    // y of 3 keeps the target clear of the flat ray from the origin.
    target->transform()->SetPosition({0, 3, 5});
    target->SetLayer(31);
    target->AddComponent<engine::BoxCollider2D>();
    // A miss still returns a record, one whose collider is nil, so scripts can read its fields
    // without testing the record first. The mask 1 selects layer 0 alone and so misses a target on
    // layer 31.
    Run(R"(
        miss = RaycastWithHit.Raycast2D(Vector2(0, 0), Vector2(1, 0))
        hit = RaycastWithHit.Raycast2DWithLengthAndLayerMask(
            Ray(Vector3(0, 3, -10), Vector3(0, 0, 1)), 100, 1 << 31)
        masked = RaycastWithHit.Raycast2DWithLengthAndLayerMask(
            Ray(Vector3(0, 3, -10), Vector3(0, 0, 1)), 100, 1)
        nothing3d = RaycastWithHit.Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)))
    )");
    EXPECT_TRUE(Eval<bool>("miss.collider == nil and miss.transform == nil"));
    EXPECT_TRUE(Eval<bool>("hit.collider.gameObject.name == 'Target'"));
    EXPECT_FLOAT_EQ(Eval<float>("hit.distance"), 15.0f);
    EXPECT_TRUE(Eval<bool>("masked.collider == nil and nothing3d.collider == nil"));
    // Layer 31 as the signed mask works too; a value beyond 32 bits is refused.
    EXPECT_TRUE(
        Eval<bool>("RaycastWithHit.Raycast2DWithLengthAndLayerMask("
                   "Ray(Vector3(0, 3, -10), Vector3(0, 0, 1)), 100, -1).collider ~= nil"));
    // In the script 1 << 31 is 2147483648, too large for a signed 32-bit number but still a valid
    // mask. 1 << 32 needs a 33rd bit, and cutting it off would leave a mask of 0.
    EXPECT_NE(ErrorOf("RaycastWithHit.RaycastWithLengthAndLayerMask("
                      "Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), 1, 1 << 32)")
                  .find("32-bit mask"),
              std::string::npos);
}

TEST_F(LuaSceneutilTest, AlphaSettersAndTheSdfFade) {
    GameObject* object = GameObject::Create("Object");
    auto* image = object->AddComponent<engine::Image>();
    auto* sprite = object->AddComponent<engine::SpriteRenderer>();
    auto* text = object->AddComponent<engine::SdfText>();
    image->SetColor({1, 0, 0, 1});
    state().SetGlobal("image", image);
    state().SetGlobal("sprite", sprite);
    state().SetGlobal("text", text);
    // Covers both call forms, as a method and through ColorExt, on three component types. Only the
    // alpha may change; the image keeps its red.
    Run("image:SetAlpha(0.5) ColorExt.SetAlpha(sprite, 0.25) text:SetAlpha(0.75)");
    EXPECT_EQ(image->color(), engine::Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(sprite->color().a, 0.25f);
    EXPECT_FLOAT_EQ(text->color().a, 0.75f);

    Run("fade = text:DOFade(0, 1)");
    // 50 frames of 0.02 seconds are exactly the fade's one second, after which the tween has ended
    // and is no longer active.
    StepFrames(50);
    EXPECT_FLOAT_EQ(text->color().a, 0.0f);
    EXPECT_FLOAT_EQ(text->color().r, 1.0f);
    EXPECT_FALSE(Eval<bool>("fade:IsActive()"));
    // The fade is a tween of the text: killing by target reaches it.
    Run("fade = text:DOFade(1, 1)");
    // The count is 1, not 2: the first fade has finished and is no longer among the text's tweens.
    EXPECT_EQ(Eval<int>("Tween.KillTweensOf(text)"), 1);
}

}  // namespace
