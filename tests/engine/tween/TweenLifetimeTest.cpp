// How tweens end: killed by target, with their target, from their own callbacks, with the world.
#include "TweenFixture.h"

#include "engine/tween/TweenRunner.h"

#include <stdexcept>

using namespace engine;

namespace {

using TweenLifetimeTest = testing_support::TweenFixture;

// Tweens of the owner: one alone, a sequence of its own and one inside a sequence of nobody's;
// and one of another object, which is left alone.
TEST_F(TweenLifetimeTest, KillTweensOfReachesEveryTweenOfItsTarget) {
    for (bool complete : {false, true}) {
        // The old owner went with the old world, so a new one is made before any tween is.
        NewWorld();
        owner = GameObject::Create("Owner");
        GameObject* other = GameObject::Create("Other");
        journal.clear();
        float a = 0, b = 0, c = 0;
        Float(a, 1, 1).OnComplete(Note("a"));
        Float(b, 1, 1, other);
        Sequence::Create(owner).AppendInterval(1).AppendCallback(Note("owner's sequence"));
        Sequence::Create()
            .Append(Float(c, 1, 1).OnComplete(Note("c")))
            .AppendCallback(Note("nobody's sequence"));
        StepFrames(1, 0.25);

        // Counts a, the owner's sequence and c. The tween c is found although it is a piece of a
        // sequence that has no target.
        EXPECT_EQ(Tweens::KillTweensOf(*owner, complete), 3) << complete;
        EXPECT_FALSE(Tweens::IsTweening(*owner));
        EXPECT_TRUE(Tweens::IsTweening(*other));
        // With complete set, the callbacks run in the order the tweens were made. The callback
        // after c is missing because its sequence is not the owner's and was not completed.
        const std::vector<std::string> completed = {"a", "owner's sequence", "c"};
        EXPECT_EQ(journal, complete ? completed : std::vector<std::string>{}) << complete;
        EXPECT_EQ(a, complete ? 1 : 0.25f);
        EXPECT_EQ(c, complete ? 1 : 0.25f);

        // Brings the time to 1.25 s, past the end of each tween, so a killed one that still ran
        // would show up here.
        StepFrames(4, 0.25);
        EXPECT_EQ(a, complete ? 1 : 0.25f) << "killed tweens write nothing more";
        EXPECT_EQ(b, 1);
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back(), "nobody's sequence") << "the other sequence goes on";
        EXPECT_EQ(Tweens::KillTweensOf(*owner), 0);
    }
}

TEST_F(TweenLifetimeTest, DestroyedTargetStopsItsTweensSilently) {
    float a = 0, b = 0, c = 0;
    Tween tween = Float(a, 1, 1).OnComplete(Note("a"));
    Sequence sequence = Sequence::Create(owner);
    sequence.AppendInterval(1).AppendCallback(Note("owner's sequence")).OnComplete(Note("done"));
    // A target destroyed at once by a callback of the same frame: the piece after it never
    // touches it.
    GameObject* victim = GameObject::Create("Victim");
    // The victim goes at time 0, before its tween has begun. The sequence skips that piece, still
    // plays c and still reports its own completion.
    Sequence::Create()
        .AppendCallback([victim] { Object::DestroyImmediate(victim); })
        .Append(Float(b, 1, 0.25f, victim).OnComplete(Note("b")))
        .Append(Float(c, 1, 0.25f))
        .OnComplete(Note("nobody's sequence"));
    StepFrames(1, 0.25);
    Object::Destroy(owner);
    StepFrames(1, 0.25);  // the owner goes at the end of this frame
    // Destroy takes effect at the end of the frame, so a was stepped twice and stops at 0.5.
    EXPECT_TRUE(tween.IsActive()) << "an object works until the end of its frame";
    // Runs on to 1.5 s. The owner's callback was due at 1 s, so its absence from the journal means
    // that it was stopped and not merely late.
    StepFrames(4, 0.25);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"nobody's sequence"}));
}

TEST_F(TweenLifetimeTest, ThrowingCallbacksAreLoggedAndTheRestGoOn) {
    float a = 0, b = 0, c = 0;
    // Made first, so its exception comes before b's completion in the same frame and must not keep
    // b from running.
    Float(a, 1, 0.25f).OnComplete([] { throw std::runtime_error("complete failed"); });
    Float(b, 1, 0.25f).OnComplete(Note("b"));
    Sequence::Create()
        .AppendCallback([] { throw std::runtime_error("callback failed"); })
        .AppendCallback(Note("next callback"));
    Tweens::To(
        *owner, [&c] { return c; },
        [&c](float v) {
            c = v;
            throw std::runtime_error("setter failed");
        },
        1, 1);
    StepFrames(3, 0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "next callback"}));
    EXPECT_EQ(CountLog(LogType::Exception, "complete failed"), 1);
    EXPECT_EQ(CountLog(LogType::Exception, "callback failed"), 1);
    // The tween lasts 1 s and three frames were run, so a tween that went on after the first
    // failure would have logged three times.
    EXPECT_EQ(CountLog(LogType::Exception, "setter failed"), 1)
        << "a failing setter ends its tween";
    EXPECT_FALSE(Tweens::IsTweening(*owner));
}

TEST_F(TweenLifetimeTest, CallbacksMayKillAndMakeTweens) {
    float a = 0, b = 0, c = 0;
    // Declared before the lambda that captures them by reference. later gets its tween only after
    // a is made, which gives a the earlier turn in the frame.
    Tween later, made;
    Float(a, 1, 0.25f).OnComplete([&] {
        later.Kill();
        made = Float(c, 1, 1);
    });
    later = Float(b, 1, 1);
    StepFrames(1, 0.25);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(b, 0) << "killed before its turn in the frame";
    EXPECT_EQ(c, 0) << "made in a callback, it starts in the next frame";
    StepFrames(1, 0.25);
    EXPECT_EQ(c, 0.25f);
    EXPECT_TRUE(made.IsActive());

    struct Case {
        const char* name;
        bool complete;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"kill", false, {"kills"}},
        {"complete", true, {"kills", "after", "complete"}},
    };
    // The sequence kills itself from its own callback. The run lasts 0.75 s, short of the 1 s
    // interval, so "after" can come only from Kill(true) running what was left. The second Kill
    // must add nothing to the journal.
    for (const auto& k : cases) {
        journal.clear();
        Sequence sequence = Sequence::Create();
        sequence
            .AppendCallback([&, complete = k.complete] {
                journal.push_back("kills");
                sequence.Kill(complete);
                sequence.Kill(complete);  // twice, harmlessly
            })
            .AppendInterval(1)
            .AppendCallback(Note("after"))
            .OnComplete(Note("complete"));
        StepFrames(3, 0.25);
        EXPECT_EQ(journal, k.expected) << k.name;
        EXPECT_FALSE(sequence.IsActive()) << k.name;
    }
}

TEST_F(TweenLifetimeTest, WorldEndsWithItsTweensAndLeavesNothingToTheNext) {
    // Counts the entries whose hook is set, so an emptied slot left in the list is not taken for a
    // live one.
    auto liveHooks = [this] {
        const auto& hooks = detail::WorldAccess::hooks(world());
        return std::count_if(hooks.begin(), hooks.end(), [](const auto& h) { return h.hook; });
    };
    EXPECT_EQ(TweenRunner::Find(), nullptr) << "no runner before the first tween";
    float a = 0;
    Float(a, 1, 0.25f);
    // One hook serves the runner while it has work; it is gone once the tween has ended.
    EXPECT_EQ(liveHooks(), 1);
    StepFrames(1, 0.25);
    EXPECT_EQ(liveHooks(), 0) << "an idle runner leaves the loop";

    bool called = false;
    Tween tween = Float(a, 0, 1).OnComplete([&] { called = true; });
    Sequence::Create(owner).AppendInterval(1).AppendCallback([&] { called = true; });
    StepFrames(1, 0.25);
    // Both the tween and the sequence are a quarter through. Ending the world drops them without
    // running their callbacks.
    NewWorld();
    EXPECT_FALSE(called);
    EXPECT_FALSE(tween.IsActive());
    // On a live tween this would finish it and set called.
    tween.Kill(true);  // a handle from the old world does nothing
    EXPECT_FALSE(called);
    EXPECT_EQ(TweenRunner::Find(), nullptr);

    // The new world needs its own owner and gets a new runner with its first tween. Here a starts
    // from 0.75, where the old tween left it, so reaching 1 shows that the new tween ran.
    owner = GameObject::Create("Owner");
    Float(a, 1, 0.25f);
    StepFrames(1, 0.25);
    EXPECT_EQ(a, 1);
}

}  // namespace
