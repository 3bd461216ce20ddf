// The frame loop's cost per component: PlayerLoop::Step over components whose only callback
// is an empty Update, against a plain loop making the same number of virtual calls.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "support/Ratio.h"

#include <memory>
#include <vector>

namespace {

constexpr int kComponents = 10000;

class EmptyUpdate : public engine::Cloneable<EmptyUpdate, engine::Behaviour> {
protected:
    void Update() override {}
};

struct Plain {
    virtual ~Plain() = default;
    virtual void Update() = 0;
};
// Not inlined, so the compiler cannot fold the baseline's calls away.
struct PlainEmpty : Plain {
    __attribute__((noinline)) void Update() override { benchmark::ClobberMemory(); }
};

void BM_PlayerLoopStep(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::World world;
    for (int i = 0; i < kComponents; ++i) {
        engine::GameObject::Create("c")->AddComponent<EmptyUpdate>();
    }
    engine::PlayerLoop::Step(0.01);  // Start runs once, before measuring
    for (auto _ : state) {
        // Below the fixed step, so frames are mostly Update (a fixed step every other frame).
        engine::PlayerLoop::Step(0.01);
    }
}
BENCHMARK(BM_PlayerLoopStep);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kComponents; ++i)
        objects.push_back(std::make_unique<PlainEmpty>());
    for (auto _ : state) {
        for (auto& object : objects) {
            Plain* target = object.get();
            benchmark::DoNotOptimize(target);
            target->Update();
        }
    }
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv, {{"engine_loop_update", "BM_PlayerLoopStep", "BM_PlainVirtualLoop"}});
}
