// Sequences: placing pieces, timing, callbacks, loops.
#include "TweenFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

using SequenceTest = testing_support::TweenFixture;

// A notice: fade in over 0.3 s, wait 0.4 s, fade out over 1.3 s, then destroy the notice.
TEST_F(SequenceTest, NoticeFadesInWaitsFadesOutThenIsDestroyed) {
    GameObject* notice = GameObject::Create("Notice");
    auto* group = notice->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    // Turns false once the object is destroyed, which the raw pointer cannot tell.
    Ref<GameObject> alive(notice);
    double destroyedAt = -1;
    Sequence sequence = Sequence::Create(group);
    sequence.Append(Tweens::Fade(*group, 1, 0.3f))
        .AppendInterval(0.4f)
        .Append(Tweens::Fade(*group, 0, 1.3f))
        .AppendCallback([&] {
            journal.push_back("destroy");
            destroyedAt = Time::time();
            Object::Destroy(notice);
        })
        .OnComplete(Note("complete"));

    struct Check {
        int frames;  // of 0.05 s
        float alpha;
    };
    // Each row counts frames since the row before, so the times add up. The fade out starts at 0.7
    // s; at 1.95 s it has done 1.25 of its 1.3 s, and OutQuad leaves (0.05 / 1.3) squared, about
    // 0.00148.
    const Check checks[] = {
        {3, 0.75f},        // 0.15 s: half of the fade in, OutQuad
        {4, 1},            // 0.35 s: in, waiting
        {6, 1},            // 0.65 s: still waiting
        {14, 0.25f},       // 1.35 s: half of the fade out, from the 1 it started at
        {12, 0.0014793f},  // 1.95 s: nearly out
    };
    for (const auto& check : checks) {
        StepFrames(check.frames, 0.05);
        EXPECT_NEAR(group->alpha(), check.alpha, 1e-5) << "at " << Time::time();
    }
    EXPECT_TRUE(journal.empty());
    // The pieces add up to 2 s, but summed frame times may fall a hair short of it, so the end may
    // come in either of these two frames. That is why destroyedAt is checked against a range.
    StepFrames(2, 0.05);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy", "complete"}));
    EXPECT_GE(destroyedAt, 2.0);
    EXPECT_LE(destroyedAt, 2.05 + 1e-9);
    EXPECT_FALSE(alive) << "destroyed at the end of the frame its callback ran in";
    EXPECT_FALSE(sequence.IsActive());
}

// The pieces lie at 0 to 1 s for x, 0 to 0.5 s for y, 0.25 to 0.75 s for z and 1 to 1.5 s for w.
// Join starts with the piece appended last, and Append goes after the latest end so far.
TEST_F(SequenceTest, JoinRunsAlongsideInsertAtItsTimeAppendAfterEverything) {
    float x = 0, y = 0, z = 0, w = 0;
    Sequence::Create()
        .Append(Float(x, 1, 1))
        .Join(Float(y, 1, 0.5f))
        .Insert(0.25f, Float(z, 1, 0.5f))
        .Append(Float(w, 1, 0.5f));
    struct Frame {
        float x, y, z, w;
    };
    const Frame frames[] = {
        {0.25f, 0.5f, 0, 0}, {0.5f, 1, 0.5f, 0}, {0.75f, 1, 1, 0},
        {1, 1, 1, 0.5f},  // w starts from the value it has when its piece begins
        {1, 1, 1, 0.75f},    {1, 1, 1, 1},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        // Changes w just before the step that reaches 1 s, where its piece begins. A quarter
        // second later it is half way from 0.5 to 1, so 0.75; a start value read when the tween
        // was made would give 0.5.
        if (i == 3)
            w = 0.5f;
        StepFrames(1, 0.25);
        EXPECT_FLOAT_EQ(x, frames[i].x) << "frame " << i;
        EXPECT_FLOAT_EQ(y, frames[i].y) << "frame " << i;
        EXPECT_FLOAT_EQ(z, frames[i].z) << "frame " << i;
        EXPECT_FLOAT_EQ(w, frames[i].w) << "frame " << i;
    }
}

// The outer timeline is 0.25 s long: a, then the inner sequence, 0.125 s each. The first step ends
// inside a, and the second jumps to 0.3125 s, past all that is left. Pieces and callbacks must
// still run in timeline order, with a's own completion ahead of the callback placed at the same
// time.
TEST_F(SequenceTest, CallbacksRunInTimelineOrderEvenWithinOneLongFrame) {
    float a = 0, b = 0;
    Sequence inner = Sequence::Create();
    inner.Append(Float(b, 1, 0.125f)).AppendCallback(Note("inner end"));
    Sequence::Create()
        .AppendCallback(Note("start"))
        .Append(Float(a, 1, 0.125f).OnComplete(Note("a done")))
        .AppendCallback(Note("after a"))
        .Append(inner)
        .AppendCallback(Note("end"))
        .OnComplete(Note("complete"));
    StepFrames(1, 0.0625);
    EXPECT_EQ(journal, (std::vector<std::string>{"start"}));
    EXPECT_EQ(a, 0.5f);
    StepFrames(1, 0.25);  // over everything at once
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "a done", "after a", "inner end", "end",
                                                 "complete"}));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

struct SequenceLoopCase {
    const char* name;
    LoopType type;
    std::vector<float> expected;  // x after each frame of 0.25 s
    // How often the callback at the loop's end runs. Restart passes it going forward in both
    // loops; Yoyo passes it once and does not run it again on the way back.
    int callbacks;
};

TEST_F(SequenceTest, LoopsRewindOrTurnBackEveryPiece) {
    // The second frame lands exactly on the end of the first loop. Restart already shows the new
    // loop's start, 0, while Yoyo shows the turning point, 1. The fifth frame lies past the end
    // and must change nothing.
    const SequenceLoopCase cases[] = {
        {"restart", LoopType::Restart, {0.5f, 0, 0.5f, 1, 1}, 2},
        {"yoyo", LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        float x = 0;
        journal.clear();
        Sequence::Create()
            .Append(Float(x, 1, 0.5f))
            .AppendCallback(Note("end of the loop"))
            .SetLoops(2, c.type)
            .OnComplete(Note("complete"));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            StepFrames(1, 0.25);
            EXPECT_FLOAT_EQ(x, c.expected[i]) << c.name << " frame " << i;
        }
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "end of the loop"), c.callbacks)
            << c.name;
        EXPECT_EQ(journal.back(), "complete") << c.name;
    }
}

// Two inner loops of 0.25 s, played twice, fill the eight frames. At each loop's end the next one
// has already rewound x to 0, so 1 is seen just once, after the last.
TEST_F(SequenceTest, LoopingSequenceInsideALoopingSequencePlaysEveryLoop) {
    float x = 0;
    Sequence inner = Sequence::Create();
    inner.Append(Float(x, 1, 0.25f)).AppendCallback(Note("inner")).SetLoops(2);
    Sequence::Create().Append(inner).SetLoops(2).OnComplete(Note("outer"));
    const float expected[] = {0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f, 1};  // frames of 0.125 s
    for (size_t i = 0; i < std::size(expected); ++i) {
        StepFrames(1, 0.125);
        EXPECT_FLOAT_EQ(x, expected[i]) << "frame " << i;
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"inner", "inner", "inner", "inner", "outer"}));
}

TEST_F(SequenceTest, RefusesPiecesItCannotPlace) {
    float x = 0, y = 0;
    Tween running = Float(x, 1, 1);
    StepFrames(1, 0.25);
    Sequence sequence = Sequence::Create();
    // Two refusals: a tween that has already been stepped, and the sequence as a piece of itself.
    // Each logs a warning and leaves the sequence usable, so the piece appended next is accepted.
    sequence.Append(running).Append(sequence);
    EXPECT_EQ(CountLog(LogType::Warning, "sequence"), 2);
    sequence.Append(Float(y, 1, 1));
    StepFrames(1, 0.25);
    // The sequence has taken its first step, so its timeline is closed and the callback is
    // dropped.
    sequence.AppendCallback(Note("too late"));
    EXPECT_EQ(CountLog(LogType::Warning, "sequence"), 3);
    StepFrames(4, 0.25);
    EXPECT_EQ(x, 1) << "the refused tween ran on its own";
    EXPECT_EQ(y, 1);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
