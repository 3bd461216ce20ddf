/*
 * Checks how Ref follows an object through destruction, copying, widening and instantiation, and
 * which objects the searches can see. Refs are taken while the objects live, then the objects are
 * destroyed, either at the end of a frame or at once, and the refs are read again. A ref has two
 * null states, never set and destroyed, which compare equal but which IsDestroyed tells apart.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Marker : public Cloneable<Marker, Behaviour> {};

class RefTest : public testing_support::EngineTest {};

TEST_F(RefTest, ReadsNullAtTheEndOfTheFrameOfDestroy) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    Ref<GameObject> parentRef(parent);
    Ref<Transform> childTransform(child->transform());
    Ref<Marker> marker(child->AddComponent<Marker>());
    Ref<Behaviour> asBase = marker;

    // Only the parent is destroyed, yet the refs to the child's transform and component must read
    // null too, because the whole hierarchy goes with it.
    Object::Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_TRUE(marker);

    StepFrames();
    for (bool isNull : {!parentRef, !childTransform, !marker, !asBase})
        EXPECT_TRUE(isNull);
    EXPECT_TRUE(parentRef.IsDestroyed());
    EXPECT_EQ(parentRef.get(), nullptr);
    EXPECT_FALSE(Ref<GameObject>().IsDestroyed()) << "never set is not destroyed";
    EXPECT_EQ(Ref<GameObject>(), parentRef) << "both read null";
}

TEST_F(RefTest, CopiesAndMovesTrackTheSameObject) {
    auto* object = GameObject::Create("o");
    Ref<GameObject> a(object);
    Ref<GameObject> b = a;
    Ref<GameObject> c = std::move(b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(c.get(), object);
    Object::DestroyImmediate(object);
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    // Widened after the object is gone. Converting through get() would pass on a plain nullptr and
    // lose the destroyed state.
    Ref<Object> widened = c;
    EXPECT_TRUE(widened.IsDestroyed()) << "a widened ref keeps telling destroyed from unset";
}

TEST_F(RefTest, FindSeesActiveObjectsAndFindAllSeesEverything) {
    auto* active = GameObject::Create("shown");
    active->AddComponent<Marker>();
    auto* hidden = GameObject::Create("hidden");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    auto* templ = GameObject::CreateIn(SceneManager::TemplateStore(), "template");
    templ->AddComponent<Marker>();

    EXPECT_EQ(Object::Find("shown"), active);
    EXPECT_EQ(Object::Find("hidden"), nullptr);
    EXPECT_EQ(Object::Find("template"), nullptr);
    // The three are the active, the hidden and the template object, so the count also needs a
    // world that starts without other game objects.
    EXPECT_EQ(Object::FindObjectsOfTypeAll<Marker>().size(), 3u);
    EXPECT_EQ(Object::FindObjectsOfTypeAll<GameObject>().size(), 3u);
}

TEST_F(RefTest, InstantiateRemapsReferencesInsideTheCopy) {
    struct Pointer : Cloneable<Pointer, Behaviour> {
        Ref<GameObject> inside;
        Ref<GameObject> outside;
        // Both refs are offered for remapping; the remap changes only those whose target was
        // copied along.
        void RemapReferences(const ReferenceRemap& remap) override {
            remap.Remap(inside);
            remap.Remap(outside);
        }
    };
    auto* elsewhere = GameObject::Create("elsewhere");
    auto* templ = GameObject::CreateIn(SceneManager::TemplateStore(), "t");
    auto* part = GameObject::Create("part", templ->transform());
    auto* pointer = templ->AddComponent<Pointer>();
    pointer->inside = part;
    pointer->outside = elsewhere;

    // Instantiating from a component copies its whole object with the children and returns the
    // matching component of the copy. The part lies below the template, so inside moves to the
    // copied part, while outside keeps its target.
    auto* copy = GameObject::Instantiate(*pointer);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, pointer);
    EXPECT_EQ(copy->inside.get(), copy->transform()->Find("part")->gameObject());
    EXPECT_EQ(copy->outside.get(), elsewhere);
    EXPECT_EQ(pointer->inside.get(), part) << "the original is untouched";
}

}  // namespace
