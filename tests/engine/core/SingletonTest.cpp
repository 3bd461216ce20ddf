/*
 * Checks the singleton bases: those that find or create their component on the first read, those
 * that register a component placed in a scene, and the plain one outside any scene. Two template
 * helpers run the same life cycle for each pair of bases: first instance, repeated read,
 * destruction, replacement. The variants of a pair differ in whether the object moves to the scene
 * that survives loads. Log lines serve as evidence of when an instance was made or destroyed.
 */
#include "engine/core/Singleton.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/EngineTest.h"

#include <string>

// The types live in a namespace of their own, so the log shows the namespace-qualified name.
namespace singleton_test {

class Mono : public engine::Cloneable<Mono, engine::SingletonMono<Mono>> {};
class Kept : public engine::Cloneable<Kept, engine::SingletonMonoDontDestroy<Kept>> {};
class InScene : public engine::Cloneable<InScene, engine::SingletonInScene<InScene>> {};
class InSceneKept
    : public engine::Cloneable<InSceneKept, engine::SingletonInSceneDontDestroy<InSceneKept>> {};
// The counter lets a test see that two reads reached the same object.
struct Plain : engine::Singleton<Plain> {
    int reads = 0;
};

}  // namespace singleton_test

namespace {

using engine::GameObject;
using engine::LogType;
using engine::SceneManager;
using namespace singleton_test;

class SingletonTest : public testing_support::EngineTest {
protected:
    int Lines(const std::string& text) const {
        int count = 0;
        // Adds one for each Info line whose whole text matches; a partial match does not count.
        for (const auto& entry : log())
            count += entry.type == LogType::Info && entry.message == text;
        return count;
    }
    static bool KeptAcrossLoads(const GameObject* object) {
        return object->scene() == &SceneManager::DontDestroyOnLoadScene();
    }

    // What both find-or-create bases share: made once on an object "[T]", found again without
    // a word, made anew once the object is gone.
    // The in-scene bases register the first live one as it awakes; a newcomer stays as it is,
    // and one awaking after the registered one is gone takes over.
    template <typename T>
    void ExpectSelfRegistration(const std::string& decorated, bool keptAcrossLoads) {
        SCOPED_TRACE(decorated);
        // Instance is a ref here, not a function, and reading it never creates anything. The
        // helper needs a world in which no T has registered yet.
        EXPECT_FALSE(T::Instance);
        auto* first = GameObject::Create("First")->AddComponent<T>();
        auto* second = GameObject::Create("Second")->AddComponent<T>();
        EXPECT_EQ(T::Instance, first);
        EXPECT_EQ(first->gameObject()->name(), decorated);
        EXPECT_EQ(KeptAcrossLoads(first->gameObject()), keptAcrossLoads);
        EXPECT_EQ(second->gameObject()->name(), "Second");
        // The newcomer is neither renamed nor moved, even for the base that keeps its object
        // across loads.
        EXPECT_FALSE(KeptAcrossLoads(second->gameObject()));

        engine::Object::Destroy(first->gameObject());
        StepFrames();
        EXPECT_FALSE(T::Instance);
        EXPECT_TRUE(T::Instance.IsDestroyed()) << "it still refers to the destroyed one";
        // Registration happens only when a component awakes. The second one was alive when the
        // slot fell free but awoke earlier, so the third gets it.
        auto* third = GameObject::Create("Third")->AddComponent<T>();
        EXPECT_EQ(T::Instance, third);
        EXPECT_EQ(third->gameObject()->name(), decorated);
        EXPECT_EQ(second->gameObject()->name(), "Second") << "a live newcomer never takes over";
        EXPECT_TRUE(log().empty());
    }

    template <typename T>
    void ExpectFindOrCreate(const std::string& typeName, bool keptAcrossLoads) {
        SCOPED_TRACE(typeName);
        const std::string creating = "creating singleton " + typeName;
        T* first = T::Instance();
        ASSERT_NE(first, nullptr);
        // The object is named after the part behind the last dot: "singleton_test.Mono" gives
        // "[Mono]".
        EXPECT_EQ(first->gameObject()->name(),
                  "[" + typeName.substr(typeName.rfind('.') + 1) + "]");
        EXPECT_EQ(KeptAcrossLoads(first->gameObject()), keptAcrossLoads);
        EXPECT_EQ(T::Instance(), first);
        // Still one line after two reads, so the second read found the instance instead of making
        // it.
        EXPECT_EQ(Lines(creating), 1);

        engine::Object::Destroy(first->gameObject());
        StepFrames();
        T* second = T::Instance();
        ASSERT_NE(second, nullptr);
        // The log keeps the earlier line, so a second creation brings the count to 2.
        EXPECT_EQ(Lines(creating), 2);
        EXPECT_EQ(T::Instance(), second);
    }
};

TEST_F(SingletonTest, TheFirstReadMakesOneInstanceAndTheNextReadsFindIt) {
    ExpectFindOrCreate<Mono>("singleton_test.Mono", false);
    // One line for the instance the helper destroyed; its replacement is still alive at this
    // point.
    EXPECT_EQ(Lines("destroying singleton singleton_test.Mono"), 1);
    ExpectFindOrCreate<singleton_test::Kept>("singleton_test.Kept", true);
    // The kept base has no destroy step.
    EXPECT_EQ(Lines("destroying singleton singleton_test.Kept"), 0);
}

TEST_F(SingletonTest, AComponentAlreadyInASceneIsTakenAsItIs) {
    GameObject* inactive = GameObject::Create("Sleeping");
    inactive->SetActive(false);
    // Added first but on an inactive object, so the search must pass over it and return the one on
    // the active child.
    inactive->AddComponent<singleton_test::Kept>();
    GameObject* holder = GameObject::Create("Holder");
    GameObject* child = GameObject::Create("Child", holder->transform());
    auto* placed = child->AddComponent<singleton_test::Kept>();

    EXPECT_EQ(singleton_test::Kept::Instance(), placed);
    EXPECT_EQ(child->name(), "Child");
    // Only an object made by the singleton itself is moved to the kept scene; one found in place
    // stays where it was.
    EXPECT_FALSE(KeptAcrossLoads(child));
    EXPECT_TRUE(log().empty());
}

TEST_F(SingletonTest, OnlyTheRegisteredMonoClearsItsSlot) {
    EXPECT_FALSE(Mono::exists());
    EXPECT_EQ(engine::Object::FindObjectsOfTypeAll<Mono>().size(), 0u) << "exists made one";

    Mono* registered = Mono::Instance();
    EXPECT_TRUE(Mono::exists());
    // A second live Mono next to the registered one. Its destruction must neither log nor empty
    // the slot, or the next read would create another instance.
    auto* stray = GameObject::Create("Stray")->AddComponent<Mono>();
    engine::Object::Destroy(stray->gameObject());
    StepFrames();
    EXPECT_EQ(Lines("destroying singleton singleton_test.Mono"), 0);
    EXPECT_EQ(Mono::Instance(), registered);

    engine::Object::Destroy(registered->gameObject());
    StepFrames();
    EXPECT_FALSE(Mono::exists());
    EXPECT_EQ(Lines("destroying singleton singleton_test.Mono"), 1);
}

TEST(SingletonEditModeTest, NothingIsFoundNorMadeOutsideTheGame) {
    engine::World::Config config;
    config.editMode = true;
    // Builds its own world in edit mode, which is why the test does not use the fixture.
    engine::World world(config);
    int lines = 0;
    int token = engine::Log::Subscribe([&](const engine::LogEntry&) { ++lines; });
    GameObject::Create("Placed")->AddComponent<Mono>();
    // Counted after Placed was made, so an equal count later shows that the reads created nothing.
    // Even the placed Mono is not returned.
    const size_t objects = world.objectCount();

    EXPECT_EQ(Mono::Instance(), nullptr);
    EXPECT_EQ(singleton_test::Kept::Instance(), nullptr);
    EXPECT_EQ(world.objectCount(), objects);
    engine::Log::Unsubscribe(token);
    EXPECT_EQ(lines, 0);
}

TEST_F(SingletonTest, APlainSingletonIsMadeOnceAndKept) {
    // It lives for the whole process, through every world.
    Plain& first = Plain::Instance();
    // Compared with the earlier value and not with 0, because the object keeps its count if the
    // test is repeated in the same process.
    const int reads = first.reads++;
    EXPECT_EQ(&Plain::Instance(), &first);
    EXPECT_EQ(Plain::Instance().reads, reads + 1);
}

TEST_F(SingletonTest, TheFirstLiveInSceneComponentRegistersItself) {
    ExpectSelfRegistration<InScene>("[InScene]", false);
    ExpectSelfRegistration<InSceneKept>("[InSceneKept]", true);
}

}  // namespace
