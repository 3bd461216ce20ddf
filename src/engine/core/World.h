#pragma once

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Operation.h"
#include "engine/core/PlayerLoop.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class Scene;
class World;

namespace detail {
struct WorldAccess;
}

// Everything one run of the engine holds: objects, scenes, frame time, the lifecycle
// schedule and the loop's hooks. One world exists at a time; the static facades (Time,
// Application, Screen, SceneManager, PlayerLoop) speak about the current one. Tests make a
// fresh world each; the player makes one for the whole run.
class World {
public:
    struct Config {
        std::string persistentDataPath;  // where Application keeps files; default: a temp dir
        int screenWidth = 720;
        int screenHeight = 1280;
        // An editor's world that shows scenes without running the game (Application::isPlaying
        // answers false); the player and the tests run it.
        bool editMode = false;
    };

    World();
    explicit World(Config config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // Engine notifications the platform raises; they reach every enabled component.
    void SetApplicationFocus(bool hasFocus);
    void SetApplicationPause(bool paused);
    // Sends OnApplicationQuit, then destroys every scene (OnDisable/OnDestroy run).
    void Shutdown();

    // Keeps a service made on first use (the HTTP client) until the world ends. Services go
    // after the objects and before the world's posted work is dropped, so that no thread of
    // theirs still runs or posts once the world is gone.
    void KeepService(std::shared_ptr<void> service);

    void ForEachObject(const std::function<void(Object*)>& visit) const;
    size_t objectCount() const { return m_objects.size(); }

    // The state behind the static facades; only they and the core reach the members below.
    struct TimeState {
        double deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, fixedTime = 0;
        double timeScale = 1, fixedDeltaTime = 0.02, maximumDeltaTime = 1.0 / 3.0;
        double fixedAccumulator = 0;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    struct ApplicationState {
        int targetFrameRate = -1;
        int vSyncCount = 1;
        double fixedDpiFactor = 1;
        std::string persistentDataPath;
        Application::UrlOpener urlOpener;
        bool quitRequested = false, focused = true, paused = false, shutDown = false;
        bool playing = true;
    };
    struct ScreenState {
        int width, height;
    };
    struct InputState {
        int touchCount = 0;
        std::vector<PointerInput> pending;
        bool overflowReported = false;
    };
    struct PendingLoad {
        std::string name;
        int mode;
        Operation<bool> done;
    };
    struct SceneState {
        std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, in load order
        std::unique_ptr<Scene> dontDestroyOnLoad;
        std::unique_ptr<Scene> templates;
        Scene* active = nullptr;
        std::function<bool(const std::string&, Scene&)> factory;
        std::vector<PendingLoad> pendingLoads;
        std::vector<Scene*> pendingUnloads;
    };
    struct HookEntry {
        int token;
        LoopPhase phase;
        // Shared, so a running hook stays alive while hooks are added or removed around it;
        // null once removed (the entry goes at the next phase).
        std::shared_ptr<const PlayerLoop::Hook> hook;
    };

private:
    friend struct detail::WorldAccess;

    void DestroyEverything();
    void Register(Object* object);
    void Unregister(Object* object);

    std::map<int, Object*> m_objects;  // by instance id: creation order
    Lifecycle m_lifecycle;
    TimeState m_time;
    ApplicationState m_application;
    ScreenState m_screen;
    InputState m_input;
    SceneState m_scenes;
    std::vector<HookEntry> m_hooks;
    int m_nextHookToken = 1;
    std::vector<std::shared_ptr<void>> m_services;
    std::string m_ownedTempDirectory;
};

namespace detail {

// The core's own way into the current world's state: the static facades, the lifecycle and
// the scene graph use it; nothing outside src/engine/core should.
struct WorldAccess {
    static Lifecycle& lifecycle() { return World::Current().m_lifecycle; }
    static World::TimeState& time() { return World::Current().m_time; }
    static World::ApplicationState& application() { return World::Current().m_application; }
    static World::ScreenState& screen() { return World::Current().m_screen; }
    static World::InputState& input() { return World::Current().m_input; }
    static World::SceneState& scenes() { return World::Current().m_scenes; }
    static World& world() { return World::Current(); }
    static std::map<int, Object*>& objects(World& w) { return w.m_objects; }
    static std::vector<World::HookEntry>& hooks(World& w) { return w.m_hooks; }
    static int NextHookToken(World& w) { return w.m_nextHookToken++; }
    static void Register(Object* object) {
        if (World::HasCurrent())
            World::Current().Register(object);
    }
    static void Unregister(Object* object) {
        if (World::HasCurrent())
            World::Current().Unregister(object);
    }
};

}  // namespace detail
}  // namespace engine
