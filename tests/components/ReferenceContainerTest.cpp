#include "components/ReferenceContainer.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

class ReferenceContainerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        first = GameObject::Create("first");
        second = GameObject::Create("second");
        container = GameObject::Create("container")->AddComponent<ReferenceContainer>();
        container->m_objectReference = {{"button", first}, {"button", second}, {"icon", first}};
    }

    GameObject* first = nullptr;
    GameObject* second = nullptr;
    ReferenceContainer* container = nullptr;
};

TEST_F(ReferenceContainerTest, ALookUpAnswersFromTheListAsItIsNow) {
    EXPECT_EQ(container->GetObjRefByName("button"), second) << "the later entry wins";
    EXPECT_EQ(container->GetObjRefByName("icon"), first);
    EXPECT_EQ(container->GetObjRefByName(""), nullptr);
    EXPECT_EQ(container->GetObjRefByName("missing"), nullptr);

    container->m_objectReference[2].value = second;
    EXPECT_EQ(container->GetObjRefByName("icon"), second) << "changed after creation";
    engine::Object::DestroyImmediate(second);
    EXPECT_EQ(container->GetObjRefByName("icon"), nullptr) << "a destroyed object is none";
}

TEST_F(ReferenceContainerTest, AContainerForLuaOrAClearedOneAnswersNone) {
    auto* forLua = GameObject::Create("forLua")->AddComponent<ReferenceContainer>();
    forLua->IsNeedSetValueToLua = true;
    forLua->m_objectReference = container->m_objectReference;
    EXPECT_EQ(forLua->GetObjRefByName("icon"), nullptr);

    EXPECT_EQ(container->GetObjRefByName("icon"), first);
    container->ClearReference();
    EXPECT_TRUE(container->ObjReference().empty());
    EXPECT_EQ(container->GetObjRefByName("icon"), nullptr);
}

TEST(ObjectReferenceTest, EqualsComparesTheObjectsAndNoneNeedsANameAndAnObject) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    auto* object = GameObject::Create("object");
    ObjectReference named{"a", object}, other{"b", object}, nameless{"", object}, empty{"a", {}};
    EXPECT_TRUE(named.Equals(other));
    EXPECT_FALSE(named.Equals(empty));
    EXPECT_FALSE(named.IsNone());
    EXPECT_TRUE(nameless.IsNone());
    EXPECT_TRUE(empty.IsNone());
    engine::Object::DestroyImmediate(object);
    EXPECT_TRUE(named.Equals(empty)) << "a destroyed object equals none";
    EXPECT_TRUE(named.IsNone());
    engine::Log::SetConsoleEnabled(true);
}

}  // namespace
