/*
 * Checks coroutine tasks run by a component, and the Operation they can wait for. A task runs
 * inside StartCoroutine up to its first wait and is then resumed by the frames the test steps. An
 * operation may be completed on another thread, but its result is delivered on the main thread in
 * the next frame. A task ends with its component: when that is destroyed, deactivated or told to
 * stop, the suspended task and its locals are released.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Operation.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

#include <thread>

using namespace engine;

namespace {

class Host : public Cloneable<Host, Behaviour> {};

// Sets a flag when destroyed: shows that an abandoned task's locals were released.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

class TaskTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(TaskTest, RunsAtOnceUntilItsFirstWait) {
    std::vector<int> frames;
    // Named, so the closure (and what it captures) outlives the task.
    auto body1 = [&]() -> Task<> {
        frames.push_back(Time::frameCount());
        co_await NextFrame();
        frames.push_back(Time::frameCount());
        co_await NextFrame();
        frames.push_back(Time::frameCount());
    };
    host->StartCoroutine(body1());
    EXPECT_EQ(frames, std::vector<int>{0});
    // Two waits need two frames; the third shows that nothing runs after the end.
    StepFrames(3);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(host->HasRunningTasks());
}

TEST_F(TaskTest, SecondsAndUntilResumeOnTheRightFrame) {
    int resumedAtFrame = -1;
    bool flag = false;
    int untilFrame = -1;
    auto body2 = [&]() -> Task<> {
        co_await Seconds(0.1);  // five frames of 0.02 s
        resumedAtFrame = Time::frameCount();
    };
    host->StartCoroutine(body2());
    auto body3 = [&]() -> Task<> {
        co_await Until([&] { return flag; });
        untilFrame = Time::frameCount();
    };
    host->StartCoroutine(body3());
    // Four frames make 0.08 s, short of 0.1, and the fifth reaches it.
    StepFrames(4);
    EXPECT_EQ(resumedAtFrame, -1);
    StepFrames(1);
    EXPECT_EQ(resumedAtFrame, 5);
    // Set between frames 5 and 6, so the condition is first seen true in frame 6.
    flag = true;
    StepFrames(1);
    EXPECT_EQ(untilFrame, 6);
}

TEST_F(TaskTest, OperationCompletedOnAnotherThreadResumesOnMainThreadNextFrame) {
    Operation<int> operation;
    std::thread::id resumedOn;
    int value = 0;
    auto body4 = [&, operation]() -> Task<> {
        value = co_await operation;
        resumedOn = std::this_thread::get_id();
    };
    host->StartCoroutine(body4());
    // The worker and the task each hold a copy of the operation. Copies share one state, so
    // completing one of them wakes the waiter on the other.
    std::thread worker([operation] { operation.Complete(42); });
    worker.join();
    EXPECT_EQ(value, 0) << "nothing crosses before the next frame";
    StepFrames();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, NestedTasksReturnValuesAndPropagateFailures) {
    auto child = [](int x) -> Task<int> {
        co_await NextFrame();
        co_return x * 2;
    };
    auto failing = []() -> Task<int> {
        co_await NextFrame();
        throw std::runtime_error("broken");
    };
    int result = 0;
    std::string caught;
    auto body5 = [&]() -> Task<> {
        // The child resumes in frame 1 and returns 42. The failing task starts in that same frame
        // and throws in frame 2, and the exception comes out of co_await inside the try.
        result = co_await child(21);
        try {
            co_await failing();
        } catch (const std::exception& e) {
            caught = e.what();
        }
    };
    host->StartCoroutine(body5());
    StepFrames(3);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(caught, "broken");
}

TEST_F(TaskTest, UncaughtFailureIsLogged) {
    auto body6 = []() -> Task<> {
        co_await NextFrame();
        throw std::runtime_error("lost");
    };
    // No one awaits this task, so its exception ends in the log, with the name of the owning
    // object.
    host->StartCoroutine(body6());
    StepFrames(2);
    EXPECT_EQ(CountLog(LogType::Exception, "task of 'host' failed: lost"), 1);
}

TEST_F(TaskTest, AbandonedWithItsComponentAndItsLocalsReleased) {
    struct Case {
        const char* name;
        std::function<void(Host&)> end;
    };
    const Case cases[] = {
        {"destroyed object", [](Host& h) { Object::Destroy(h.gameObject()); }},
        {"destroyed component", [](Host& h) { Object::Destroy(&h); }},
        {"deactivated object", [](Host& h) { h.gameObject()->SetActive(false); }},
        {"stopped", [](Host& h) { h.StopAllCoroutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = GameObject::Create("owner")->AddComponent<Host>();
        bool destroyed = false;
        int resumes = 0;
        // Never completed, so the task stays suspended inside the nested one until its owner ends
        // it.
        Operation<int> never;
        // State goes in as arguments and not as captures: the closure is a temporary that dies
        // with this statement, while parameters are copied into the coroutine and live as long as
        // it does.
        owner->StartCoroutine([](bool* flag, int* count, Operation<int> wait) -> Task<> {
            Sentinel sentinel{flag};
            auto nested = [](Operation<int> op) -> Task<int> { co_return co_await op; };
            while (true) {
                co_await NextFrame();
                ++*count;
                co_await nested(wait);
            }
        }(&destroyed, &resumes, never));
        StepFrames();
        // The first frame ends NextFrame and counts 1, then the task blocks in nested. The later
        // check for 1 shows that it was not resumed again.
        EXPECT_EQ(resumes, 1);
        c.end(*owner);
        StepFrames(2);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(resumes, 1);
    }
}

TEST_F(TaskTest, InactiveObjectRefusesToStartATask) {
    host->gameObject()->SetActive(false);
    bool ran = false;
    auto body7 = [&]() -> Task<> {
        ran = true;
        co_return;
    };
    host->StartCoroutine(body7());
    // A started task would have run its body at once, so the flag shows that it never began.
    EXPECT_FALSE(ran);
    EXPECT_EQ(CountLog(LogType::Error, "inactive"), 1);
}

TEST_F(TaskTest, ThrowingContinuationDoesNotStopTheOthers) {
    Operation<int> operation;
    int heard = 0;
    operation.Then([](int) { throw std::runtime_error("bad waiter"); });
    operation.Then([&](int v) { heard = v; });
    // Runs the continuations within the call, without a frame. The second must still get its 5
    // after the first has thrown.
    operation.CompleteNow(5);
    EXPECT_EQ(heard, 5);
    EXPECT_EQ(CountLog(LogType::Exception, "bad waiter"), 1);
}

TEST_F(TaskTest, OperationContinuationsRunOnceWithTheFirstResult) {
    Operation<std::string> operation;
    std::vector<std::string> seen;
    operation.Then([&](const std::string& v) { seen.push_back(v); });
    operation.Complete("first");
    // Ignored, because the first result stands.
    operation.Complete("second");
    StepFrames();
    // Added after completion, so it runs at once with the stored result and no further frame is
    // needed.
    operation.Then([&](const std::string& v) { seen.push_back("late " + v); });
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "late first"}));
}

}  // namespace
