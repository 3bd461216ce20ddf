/*
 * Drives the player loop by hand, one frame at a time, and checks what each frame does with time,
 * posted work, log lines and hooks. Fixed steps are checked from a table of frame lengths, the
 * rest in single tests on a shared fixture. Most checks follow one pattern: queue or register
 * something, assert that nothing happened yet, step a frame, then assert the effect. Time scale,
 * hooks and application requests are static state, reached without an instance.
 */
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

#include <thread>

using namespace engine;

namespace {

class FixedCounter : public Cloneable<FixedCounter, Behaviour> {
public:
    int fixed = 0;
    double fixedDelta = 0;

protected:
    // Reads the delta inside the callback, because deltaTime must report the fixed step here and
    // not the length of the frame around it.
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
    }
};

struct FixedCase {
    const char* name;
    double timeScale;
    std::vector<double> frames;
    int expectedFixed;
};

class FixedSteps : public testing_support::EngineTest,
                   public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, FollowScaledTime) {
    const auto& c = GetParam();
    auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
    Time::SetTimeScale(c.timeScale);
    for (double dt : c.frames)
        PlayerLoop::Step(dt);
    EXPECT_EQ(counter->fixed, c.expectedFixed);
    if (counter->fixed > 0) {
        EXPECT_DOUBLE_EQ(counter->fixedDelta, 0.02) << "deltaTime inside a fixed step";
    }
}

// The count is scaled time divided by 0.02, with the rest carried over: 0.05 gives 2 steps and
// leaves 0.01, and at half speed two frames of 0.04 give 0.02 each, so 2. The 5 s frame would need
// 250 steps, but the cut leaves 16, which is 0.32 s.
const FixedCase kFixedCases[] = {
    {"OnePerFrameOfOneStep", 1, {0.02, 0.02, 0.02}, 3},
    {"ShortFramesAccumulate", 1, {0.01, 0.01, 0.01, 0.01}, 2},
    {"SeveralInALongFrame", 1, {0.05}, 2},
    {"LongGapsAreCutToTheMaximum", 1, {5.0}, 16},
    {"PausedTimeRunsNone", 0, {0.02, 0.5}, 0},
    {"HalfSpeed", 0.5, {0.04, 0.04}, 2},
};

INSTANTIATE_TEST_SUITE_P(Table, FixedSteps, ::testing::ValuesIn(kFixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LoopTest : public testing_support::EngineTest {};

TEST_F(LoopTest, TimeAdvancesScaledAndUnscaled) {
    Time::SetTimeScale(2);
    // Three frames of 0.1 make 0.3 unscaled and 0.6 at scale 2, and the last delta is 0.2.
    StepFrames(3, 0.1);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_NEAR(Time::unscaledTime(), 0.3, 1e-9);
    EXPECT_NEAR(Time::time(), 0.6, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 0.2, 1e-9);
}

TEST_F(LoopTest, WorkPostedFromOtherThreadsRunsInTheNextFrame) {
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            MainThread::Post([&order, i] { order.push_back(i); });
        MainThread::Post([&ranOn] { ranOn = std::this_thread::get_id(); });
    });
    // Joining first means every post has been made, so the empty list proves that Post only
    // queues.
    worker.join();
    EXPECT_TRUE(order.empty());
    StepFrames();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(LoopTest, LogLinesOfOtherThreadsReachSubscribersOnTheMainThread) {
    std::thread worker([] { Log::Error("from a worker"); });
    worker.join();
    EXPECT_EQ(CountLog(LogType::Error, "from a worker"), 0);
    StepFrames();
    EXPECT_EQ(CountLog(LogType::Error, "from a worker"), 1);
}

TEST_F(LoopTest, SubscriberThatLogsDoesNotRecurse) {
    int calls = 0;
    // The subscriber logs from inside its own call. Delivered at once, "inner" would raise the
    // count to 2 before the frame steps.
    int token = Log::Subscribe([&](const LogEntry& e) {
        ++calls;
        if (e.message == "outer")
            Log::Info("inner");
    });
    Log::Info("outer");
    EXPECT_EQ(calls, 1) << "the inner line waits for the next frame";
    StepFrames();
    EXPECT_EQ(calls, 2);
    Log::Unsubscribe(token);
}

TEST_F(LoopTest, HooksRunInTheirPhaseUntilRemoved) {
    int afterDispatch = 0;
    int postLate = 0;
    int a = PlayerLoop::AddHook(LoopPhase::AfterDispatch, [&] { ++afterDispatch; });
    PlayerLoop::AddHook(LoopPhase::PostLateUpdate, [&] { ++postLate; });
    StepFrames(2);
    // Removed after two frames, so this hook stays at 2 while the other one reaches 3.
    PlayerLoop::RemoveHook(a);
    StepFrames();
    EXPECT_EQ(afterDispatch, 2);
    EXPECT_EQ(postLate, 3);
}

TEST_F(LoopTest, HooksMayAddAndRemoveHooksWhileTheyRun) {
    std::vector<std::string> ran;
    int self = 0;
    // The hook captures self by reference, since the id is only known once AddHook has returned.
    self = PlayerLoop::AddHook(LoopPhase::PostLateUpdate, [&] {
        ran.push_back("once");
        PlayerLoop::RemoveHook(self);  // still safe to finish this call
        PlayerLoop::AddHook(LoopPhase::PostLateUpdate, [&] { ran.push_back("added"); });
    });
    StepFrames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"once", "added"}))
        << "an added hook runs from the next frame";
}

TEST_F(LoopTest, ApplicationSettingsAndRequests) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Application::OpenURL("https://example.invalid/page");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/page"});
    EXPECT_FALSE(Application::persistentDataPath().empty());
    EXPECT_FALSE(Application::isQuitRequested());
    // Quit only raises a request that can be read back; the test carries on after it.
    Application::Quit();
    EXPECT_TRUE(Application::isQuitRequested());
}

}  // namespace
