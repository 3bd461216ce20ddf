/*
 * Checks loading, unloading and switching of scenes against a factory that builds each scene in
 * code instead of from data. A load is requested, a frame is stepped, and then the returned
 * operation and the scene list are read. Components that count their own destruction show which
 * objects a load or unload took away.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Counter : public Cloneable<Counter, Behaviour> {
public:
    // Counts through a pointer to the caller's int, because the component itself is gone when the
    // test reads the number. The int must outlive the component.
    explicit Counter(int* destroyed) : m_destroyed(destroyed) {}

protected:
    void OnDestroy() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

class SceneManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Every scene is one object named after it; "broken" cannot be built.
        SceneManager::SetSceneFactory([this](const std::string& name, Scene& scene) {
            // Returning false is how the factory reports failure, which then shows up as a false
            // result of the load.
            if (name == "broken")
                return false;
            GameObject::CreateIn(scene, name + "-root")->AddComponent<Counter>(&destroyed);
            return true;
        });
    }
    int destroyed = 0;
};

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoad) {
    auto* kept = GameObject::Create("kept");
    kept->AddComponent<Counter>(&destroyed);
    GameObject::DontDestroyOnLoad(kept);
    GameObject::Create("old")->AddComponent<Counter>(&destroyed);

    auto loaded = SceneManager::LoadScene("level");
    EXPECT_FALSE(loaded.done()) << "loads happen at the end of the frame";
    StepFrames();
    ASSERT_TRUE(loaded.done());
    EXPECT_TRUE(loaded.result());
    // Three counters took part: kept moved out of the replaced scene, level-root is new, and only
    // old was destroyed.
    EXPECT_EQ(destroyed, 1) << "only the old scene's object";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "level");
    EXPECT_NE(Object::Find("kept"), nullptr);
    EXPECT_NE(Object::Find("level-root"), nullptr);
    EXPECT_EQ(Object::Find("old"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveScene) {
    Scene* first = SceneManager::GetActiveScene();
    auto loaded = SceneManager::LoadScene("extra", LoadSceneMode::Additive);
    StepFrames();
    EXPECT_TRUE(loaded.result());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    SceneManager::UnloadScene(SceneManager::GetSceneByName("extra"));
    StepFrames();
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The one destroyed object is extra-root, so the unload left the first scene alone.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SceneManagerTest, FailedLoadLeavesLoadedScenesAlone) {
    GameObject::Create("old");
    auto loaded = SceneManager::LoadScene("broken");
    StepFrames();
    // A failed load is still done: done() tells that it finished, result() whether it worked.
    ASSERT_TRUE(loaded.done());
    EXPECT_FALSE(loaded.result());
    EXPECT_NE(Object::Find("old"), nullptr);
}

TEST_F(SceneManagerTest, NewObjectsGoToTheActiveScene) {
    Scene* extra = SceneManager::CreateScene("extra");
    ASSERT_TRUE(SceneManager::SetActiveScene(extra));
    auto* object = GameObject::Create("o");
    EXPECT_EQ(object->scene(), extra);
    EXPECT_EQ(extra->rootCount(), 1);
}

}  // namespace
