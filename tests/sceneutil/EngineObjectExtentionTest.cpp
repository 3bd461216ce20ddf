/*
 * Tests the script extensions of game objects: setting the local position and scale, null tests,
 * removal, and changing the sorting order of a whole hierarchy. Short scripts act on globals made
 * by Shared, and the results are read back in C++. ChangeSortingOrderIncludingChildren takes a
 * layer and leaves subtrees on other layers alone. ChangeAvatarOrder ignores layers and works from
 * an entry cached per object, which has to be refreshed after the hierarchy changes and is dropped
 * by RemoveSelf.
 */
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "sceneutil/EngineObjectExtention.h"
#include "sceneutil/SceneUtilTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;
using engine::SortingGroup;
using engine::SpriteRenderer;

class EngineObjectExtentionTest : public testing_support::SceneUtilTest {
protected:
    // Makes an object holding only a sprite renderer, at the scene's root when the parent is null.
    // It returns the renderer, since the tests compare sorting orders; the object is reached
    // through it.
    SpriteRenderer* Sprite(const std::string& name, GameObject* parent, int layer = 0) {
        auto* renderer = GameObject::Create(name, parent ? parent->transform() : nullptr)
                             ->AddComponent<SpriteRenderer>();
        renderer->SetSortingLayerID(layer);
        return renderer;
    }
};

// The same method name behaves differently by receiver: through the transform z stays 5, through
// the object it becomes 0. The object's SetLocalScale sets x and y and puts z at 1, so 2 turns (4,
// 4, 4) into (2, 2, 1).
TEST_F(EngineObjectExtentionTest, LocalPositionOfAnObjectZeroesZUnlikeItsTransform) {
    GameObject* object = Shared("Object");
    object->transform()->SetLocalPosition({1, 2, 5});
    Run("Object.transform:SetLocalPosXY(3, 4)");
    EXPECT_EQ(object->transform()->localPosition(), engine::Vector3(3, 4, 5));
    Run("Object:SetLocalPosXY(6, 7)");
    EXPECT_EQ(object->transform()->localPosition(), engine::Vector3(6, 7, 0));
    Run("Object:SetLocalPosX(1) EngineObjectExtention.SetLocalPosY(Object, 2)");
    EXPECT_EQ(object->transform()->localPosition(), engine::Vector3(1, 2, 0));
    object->transform()->SetLocalScale({4, 4, 4});
    Run("Object:SetLocalScale(2)");
    EXPECT_EQ(object->transform()->localScale(), engine::Vector3(2, 2, 1));
}

TEST_F(EngineObjectExtentionTest, NullTestsAndLuaTables) {
    Shared("Object");
    EXPECT_FALSE(Eval<bool>("EngineObjectExtention.IsNull(Object)"));
    EXPECT_FALSE(Eval<bool>("Object:IsNull()"));
    EXPECT_TRUE(Eval<bool>("EngineObjectExtention.IsNull(nil)"));
    // Without a LuaComponent there is no instance table.
    EXPECT_TRUE(Eval<bool>("Object:GetLuaTable() == nil"));
    Run("Object:RemoveSelf()");
    // The removal is complete only once the frame has ended, so a frame has to pass before the
    // object tests as null.
    StepFrames();
    EXPECT_TRUE(Eval<bool>("EngineObjectExtention.IsNull(Object)"));
    // The method form follows the binding's rule for destroyed objects: a clear error.
    EXPECT_NE(ErrorOf("Object:IsNull()").find("has been destroyed"), std::string::npos);
    EXPECT_TRUE(Eval<bool>("EngineObjectExtention.GetLuaTable(Object) == nil"));
    Run("EngineObjectExtention.RemoveSelf(Object)");  // already gone: nothing happens
}

// The layer test prunes: an object that draws on another layer stops the walk there, and one that
// draws nothing lets it through.
TEST_F(EngineObjectExtentionTest, ASubtreeOnAnotherLayerIsLeftAloneWhileItsSiblingsChange) {
    const int avatars = engine::SortingLayer::NameToID("Avatars");
    const int effects = engine::SortingLayer::NameToID("Effects");
    GameObject* root = GameObject::Create("Root");  // draws nothing: passes on to its children
    SpriteRenderer* body = Sprite("Body", root, avatars);
    SpriteRenderer* hat = Sprite("Hat", body->gameObject(), avatars);
    SpriteRenderer* glow = Sprite("Glow", root, effects);
    // On the requested layer itself, yet it must keep order 0. A test made on each renderer alone,
    // without regard to its parents, would change it to 7.
    SpriteRenderer* underGlow = Sprite("UnderGlow", glow->gameObject(), avatars);
    auto* group = GameObject::Create("Group", root->transform())->AddComponent<SortingGroup>();
    group->SetSortingLayerID(avatars);
    SpriteRenderer* inGroup = Sprite("InGroup", group->gameObject(), avatars);

    EngineObjectExtention::ChangeSortingOrderIncludingChildren(*root, avatars, 7);
    EXPECT_EQ(body->sortingOrder(), 7);
    EXPECT_EQ(hat->sortingOrder(), 7);
    EXPECT_EQ(group->sortingOrder(), 7);
    EXPECT_EQ(inGroup->sortingOrder(), 7);
    EXPECT_EQ(glow->sortingOrder(), 0);
    EXPECT_EQ(underGlow->sortingOrder(), 0);  // below a root on another layer
}

// A walk with one call per level would need 100000 nested calls here and could exhaust the stack,
// so the pending objects have to be kept in a container.
TEST_F(EngineObjectExtentionTest, AHundredThousandDeepHierarchyIsWalkedWithoutRecursion) {
    GameObject* root = GameObject::Create("Root");
    GameObject* at = root;
    for (int i = 0; i < 100000; ++i)
        at = GameObject::Create("Level", at->transform());
    auto* deepest = at->AddComponent<SpriteRenderer>();
    EngineObjectExtention::ChangeSortingOrderIncludingChildren(*root, 0, 3);
    EXPECT_EQ(deepest->sortingOrder(), 3);
}

TEST_F(EngineObjectExtentionTest, AvatarOrderUsesTheEntriesOfTheFirstCallUntilRefreshed) {
    GameObject* avatar = Shared("Avatar");
    // On a layer other than the default one of its neighbours, so that a layer filter slipping
    // into ChangeAvatarOrder would show.
    SpriteRenderer* body = Sprite("Body", avatar, engine::SortingLayer::NameToID("Effects"));
    SpriteRenderer* hidden = Sprite("Hidden", avatar);
    hidden->gameObject()->SetActive(false);
    auto* group = avatar->AddComponent<SortingGroup>();

    // The first call fills the entry with what is active at that moment: the body and the group,
    // but not the hidden sprite.
    Run("Avatar:ChangeAvatarOrder(4)");  // no layer test
    EXPECT_EQ(body->sortingOrder(), 4);
    EXPECT_EQ(group->sortingOrder(), 4);
    EXPECT_EQ(hidden->sortingOrder(), 0);  // inactive when the entry was filled

    // Neither the new sprite nor the one now activated is in the entry, so the call with 5 must
    // leave both at 0.
    SpriteRenderer* added = Sprite("Added", avatar);
    hidden->gameObject()->SetActive(true);
    Run("Avatar:ChangeAvatarOrder(5)");
    EXPECT_EQ(body->sortingOrder(), 5);
    EXPECT_EQ(added->sortingOrder(), 0);
    EXPECT_EQ(hidden->sortingOrder(), 0);

    // After the refresh the next call collects again and finds the new and the newly active sprite
    // as well.
    Run("Avatar:RefreshRendererDict() Avatar:ChangeAvatarOrder(6)");
    EXPECT_EQ(added->sortingOrder(), 6);
    EXPECT_EQ(hidden->sortingOrder(), 6);
    EXPECT_EQ(group->sortingOrder(), 6);

    // A cached renderer destroyed since is passed over.
    engine::Object::Destroy(body->gameObject());
    StepFrames();
    Run("Avatar:ChangeAvatarOrder(8)");
    EXPECT_EQ(added->sortingOrder(), 8);

    // The id is kept because the entry is looked up by it, and the object itself is about to go.
    const int id = avatar->GetInstanceID();
    EXPECT_TRUE(EngineObjectExtention::HasCacheEntry(id));
    Run("Avatar:RemoveSelf()");
    // Checked before the frame is stepped: the entry is dropped by RemoveSelf itself, while the
    // object counts as null only after the frame.
    EXPECT_FALSE(EngineObjectExtention::HasCacheEntry(id));
    StepFrames();
    EXPECT_TRUE(Eval<bool>("EngineObjectExtention.IsNull(Avatar)"));
}

}  // namespace
