// The frame loop's cost per component: PlayerLoop::Step over components whose only callback
// is an empty Update, against a plain loop making the same number of virtual calls on objects
// whose type the compiler cannot know.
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
// Two implementations, one of which is picked at run time: with a single one the optimiser
// (with link-time optimisation, which sees every class) turns the virtual call into a direct
// call of an empty function, and the baseline stops loading the objects at all.
struct PlainEmpty : Plain {
    void Update() override {}
};
struct PlainCounting : Plain {
    void Update() override { ++calls; }
    int calls = 0;
};

std::unique_ptr<Plain> MakePlain(bool counting) {
    if (counting)
        return std::make_unique<PlainCounting>();
    return std::make_unique<PlainEmpty>();
}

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
    // Hidden from the optimiser, and always false: every object is empty, as the engine's are.
    bool counting = false;
    benchmark::DoNotOptimize(counting);
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kComponents; ++i)
        objects.push_back(MakePlain(counting));
    for (auto _ : state) {
        for (auto& object : objects)
            object->Update();
    }
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace

int main(int argc, char** argv) {
    return bench::RatioRun::Main(
        argc, argv, {{"engine_loop_update", "BM_PlayerLoopStep", "BM_PlainVirtualLoop"}});
}
