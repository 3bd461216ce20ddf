#include "engine/core/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/platform/Browser.h"

#include <filesystem>
#include <random>
#include <stdexcept>

namespace engine {

namespace {

World* g_current = nullptr;

std::string MakeTempDirectory() {
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vesk-world-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            return candidate.string();
    }
    throw std::runtime_error("cannot make a temporary data directory under " + base.string());
}

void OpenWithPlatform(const std::string& url) {
    if (!platform::OpenInBrowser(url))
        Log::Warning("No browser could be started for {}", url);
}

}  // namespace

World::World() : World(Config{}) {}

World::World(Config config) {
    if (g_current != nullptr)
        throw std::logic_error("only one engine world may exist at a time");
    g_current = this;
    MainThread::Bind();

    if (config.persistentDataPath.empty()) {
        m_ownedTempDirectory = MakeTempDirectory();
        config.persistentDataPath = m_ownedTempDirectory;
    }
    m_application.persistentDataPath = config.persistentDataPath;
    m_application.playing = !config.editMode;
    m_application.urlOpener = OpenWithPlatform;
    m_screen = {config.screenWidth, config.screenHeight};

    m_scenes.dontDestroyOnLoad = std::make_unique<Scene>("DontDestroyOnLoad", true);
    m_scenes.templates = std::make_unique<Scene>("Templates", false);
    m_scenes.scenes.push_back(std::make_unique<Scene>("Untitled", true));
    m_scenes.active = m_scenes.scenes.front().get();
}

World::~World() {
    DestroyEverything();
    m_services.clear();
    MainThread::DiscardPending();  // nothing posted for this world may run in the next one
    g_current = nullptr;
    if (!m_ownedTempDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_ownedTempDirectory, ignored);
    }
}

World& World::Current() {
    if (g_current == nullptr)
        throw std::logic_error("no engine world exists");
    return *g_current;
}

bool World::HasCurrent() {
    return g_current != nullptr;
}

void World::SetApplicationFocus(bool hasFocus) {
    m_application.focused = hasFocus;
    m_lifecycle.SendFocus(hasFocus);
}

void World::SetApplicationPause(bool paused) {
    m_application.paused = paused;
    m_lifecycle.SendPause(paused);
}

void World::Shutdown() {
    if (m_application.shutDown)
        return;
    m_application.shutDown = true;
    m_lifecycle.SendQuit();
    DestroyEverything();
}

void World::DestroyEverything() {
    for (auto& scene : m_scenes.scenes)
        scene->DestroyAllRoots();
    m_scenes.dontDestroyOnLoad->DestroyAllRoots();
    m_scenes.templates->DestroyAllRoots();
    m_scenes.pendingLoads.clear();
    m_scenes.pendingUnloads.clear();
}

void World::KeepService(std::shared_ptr<void> service) {
    m_services.push_back(std::move(service));
}

void World::ForEachObject(const std::function<void(Object*)>& visit) const {
    for (const auto& [id, object] : m_objects)
        visit(object);
}

void World::Register(Object* object) {
    m_objects.emplace(object->GetInstanceID(), object);
}

void World::Unregister(Object* object) {
    m_objects.erase(object->GetInstanceID());
}

}  // namespace engine
