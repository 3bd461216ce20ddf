#include "engine/core/PlayerLoop.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {

void RunHooks(World& world, LoopPhase phase) {
    auto& hooks = detail::WorldAccess::hooks(world);
    std::erase_if(hooks, [](const auto& entry) { return entry.hook == nullptr; });
    // Those there when the phase began, by index: a hook may add hooks (they run from the next
    // phase on) or remove them (emptied in place) without a copy of the list every frame.
    const size_t count = hooks.size();
    for (size_t i = 0; i < count; ++i) {
        if (hooks[i].phase != phase || !hooks[i].hook)
            continue;
        auto hook = hooks[i].hook;
        try {
            (*hook)();
        } catch (const std::exception& e) {
            Log::Exception(fmt::format("player loop hook threw: {}", e.what()));
        }
    }
}

}  // namespace

void PlayerLoop::Step(double deltaSeconds) {
    World& world = World::Current();
    auto& time = detail::WorldAccess::time();
    auto& lifecycle = detail::WorldAccess::lifecycle();

    double unscaled = std::clamp(deltaSeconds, 0.0, time.maximumDeltaTime);
    time.unscaledDeltaTime = unscaled;
    time.deltaTime = unscaled * time.timeScale;
    time.unscaledTime += unscaled;
    time.time += time.deltaTime;
    time.frameCount += 1;

    MainThread::RunPending();
    RunHooks(world, LoopPhase::AfterDispatch);

    lifecycle.RunStarts();
    time.fixedAccumulator += time.deltaTime;
    // A small tolerance, so that frames of exactly one fixed step do not drift into skipping.
    constexpr double kTolerance = 1e-9;
    while (time.fixedAccumulator + kTolerance >= time.fixedDeltaTime) {
        time.fixedAccumulator -= time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        lifecycle.RunFixedUpdate();
        time.inFixedStep = false;
    }

    lifecycle.RunStarts();
    lifecycle.RunUpdate();
    lifecycle.RunTasks();
    lifecycle.RunLateUpdate();

    RunHooks(world, LoopPhase::PostLateUpdate);

    lifecycle.ProcessDestroyQueue();
    SceneManager::ProcessPending();
}

int PlayerLoop::AddHook(LoopPhase phase, Hook hook) {
    World& world = World::Current();
    int token = detail::WorldAccess::NextHookToken(world);
    detail::WorldAccess::hooks(world).push_back(
        {token, phase, std::make_shared<const Hook>(std::move(hook))});
    return token;
}

void PlayerLoop::RemoveHook(int token) {
    if (!World::HasCurrent())
        return;
    for (auto& entry : detail::WorldAccess::hooks(World::Current())) {
        if (entry.token == token)
            entry.hook = nullptr;
    }
}

}  // namespace engine
