// Value tweens: eases, exact ends, start values, loops.
#include "TweenFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <cmath>

using namespace engine;

namespace {

using TweenTest = testing_support::TweenFixture;

// Drives tweens with fixed frame times and checks the values they write. The tests go from the
// shape of each ease and the exact end value, through when the start value is read, to delays and
// loops. Most frame times are sums of powers of two, so the expected numbers can be worked out by
// hand. Tweens hold references to the tests' local variables, so a tween must have ended or been
// killed before its variable goes out of scope.
struct EaseCase {
    Ease ease;
    // The share of the way covered after a quarter of the time, not the value itself.
    float atQuarter;
    float atHalf;
};

TEST_F(TweenTest, EachEaseCoversItsShareOfTheWayFrameByFrame) {
    // OutQuad is 1 - (1 - t) squared, so a quarter of the time covers 0.4375 of the way. From 10
    // to 14 that gives 11.75.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.5f},        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},    {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::InCubic, 0.015625f, 0.125f}, {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::InOutCubic, 0.0625f, 0.5f},
    };
    for (const auto& c : cases) {
        float value = 10;
        Tween tween = Float(value, 14, 1).SetEase(c.ease);
        StepFrames(1, 0.25);
        EXPECT_FLOAT_EQ(value, 10 + 4 * c.atQuarter) << static_cast<int>(c.ease);
        StepFrames(1, 0.25);
        EXPECT_FLOAT_EQ(value, 10 + 4 * c.atHalf) << static_cast<int>(c.ease);
        tween.Kill();  // before `value` goes
    }
}

TEST_F(TweenTest, ScaleDefaultsToOutQuadAndEndsExactlyOnItsEndValue) {
    Transform& t = *owner->transform();
    t.SetLocalScale(Vector3::zero());
    int completed = 0;
    Tween tween = Tweens::Scale(t, {0.7f, 0.1f, 3}, 0.5f).OnComplete([&] { ++completed; });
    StepFrames(1, 0.25);
    EXPECT_FLOAT_EQ(t.localScale().x, 0.7f * 0.75f) << "OutQuad at half time";
    EXPECT_FLOAT_EQ(t.localScale().z, 3 * 0.75f);
    StepFrames(1, 0.3);  // past the end
    // Compared exactly: the step went past the end, at 0.55 s of 0.5 s, and must leave the end
    // value itself rather than a rounded sum.
    EXPECT_EQ(t.localScale(), Vector3(0.7f, 0.1f, 3));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tween.IsActive());
    // Moves the scale away from the end value, so a late write by the tween would be noticed.
    t.SetLocalScale(Vector3::one());
    StepFrames(2);
    EXPECT_EQ(t.localScale(), Vector3::one()) << "an ended tween writes nothing more";
    EXPECT_EQ(completed, 1);
}

// The error window of the start-up screen: both over 1/6 s, in frames of 0.02 s.
TEST_F(TweenTest, ColourAndScaleOverASixthOfASecondLandOnTheirEnds) {
    Transform& window = *owner->transform();
    window.SetLocalScale(Vector3::zero());
    auto* mask = GameObject::Create("Mask")->AddComponent<Image>();
    mask->SetColor(Color::clear());
    Tweens::Scale(window, Vector3::one(), 1.0f / 6);
    Tween colour = Tweens::Color(*mask, Color(0, 0, 0, 0.7f), 1.0f / 6);
    // Four frames are 0.08 s, 48 % of the time. OutQuad makes that 73 % of the way, an alpha of
    // about 0.51. Five more reach 0.18 s, just past the end.
    StepFrames(4);
    EXPECT_GT(mask->color().a, 0.35f) << "OutQuad is past half way at half time";
    EXPECT_LT(mask->color().a, 0.7f);
    StepFrames(5);
    EXPECT_EQ(window.localScale(), Vector3::one());
    EXPECT_EQ(mask->color(), Color(0, 0, 0, 0.7f));
    EXPECT_FALSE(colour.IsActive());
}

TEST_F(TweenTest, FadesChangeOnlyAlpha) {
    auto* image = owner->AddComponent<Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    auto* group = owner->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    Tweens::Fade(*image, 0.25f, 0.1f);
    Tweens::Fade(*group, 1, 0.1f);
    StepFrames(1, 0.05);
    // Alpha goes down by 0.75 in total, and OutQuad has done 0.75 of that at half time: 1 - 0.5625
    // = 0.4375.
    EXPECT_FLOAT_EQ(image->color().a, 1 - 0.75f * 0.75f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.75f);
    StepFrames(1, 0.05);
    EXPECT_EQ(image->color(), Color(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(TweenTest, StartValueIsReadOnTheFirstStepAndTimeIsScaled) {
    float value = 0;
    Tween tween = Float(value, 10, 1);
    value = 6;  // after the tween was made, before its first step
    Time::SetTimeScale(0.5);
    StepFrames(1, 0.25);
    // At half speed, 0.25 s counts as 0.125 s, so the value is 6 + 4 * 0.125. A start value read
    // when the tween was made would have given 1.25.
    EXPECT_FLOAT_EQ(value, 6.5f) << "an eighth of the way from 6";
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.125f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheReadOfTheStartValue) {
    float value = 0;
    Tween tween = Float(value, 1, 0.5f).SetDelay(0.5f);
    StepFrames(1, 0.25);
    value = 0.5f;  // still waiting: this is the value it will start from
    StepFrames(1, 0.25);
    EXPECT_EQ(value, 0.5f);
    // The delay is not part of the elapsed time, which is still 0 when the wait has just run out.
    EXPECT_EQ(tween.Elapsed(), 0.0f);
    StepFrames(1, 0.25);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    double frame;                 // seconds, over a loop of 1 s
    std::vector<float> expected;  // after each frame
};

TEST_F(TweenTest, LoopsRestartTurnBackOrGoOnByTheSameChange) {
    // For "yoyo odd", frame 4 is at 1.25 s, a quarter into the way back, so 0.75. Frame 7 is at
    // 2.1875 s, forward again at 0.1875, and frame 10 passes 3 s and stops at 1. The time left
    // over after a loop's end is carried into the next. The repeated last value checks that a
    // finished tween writes nothing.
    const LoopCase cases[] = {
        {"restart", LoopType::Restart, 2, 0.25, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
        {"yoyo", LoopType::Yoyo, 2, 0.25, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0}},
        // Frames that cross the ends of loops.
        {"yoyo odd",
         LoopType::Yoyo,
         3,
         0.3125,
         {0.3125f, 0.625f, 0.9375f, 0.75f, 0.4375f, 0.125f, 0.1875f, 0.5f, 0.8125f, 1, 1}},
        {"incremental",
         LoopType::Incremental,
         2,
         0.25,
         {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2}},
    };
    for (const auto& c : cases) {
        float value = 0;
        int completed = 0;
        Tween tween = Float(value, 1, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            StepFrames(1, c.frame);
            EXPECT_FLOAT_EQ(value, c.expected[i]) << c.name << " after frame " << i + 1;
        }
        // Once for the whole tween, not once for each loop.
        EXPECT_EQ(completed, 1) << c.name;
        EXPECT_FALSE(tween.IsActive()) << c.name;
    }
}

TEST_F(TweenTest, IncrementalScaleFromOneToTwoThreeTimesEndsAtFour) {
    Transform& t = *owner->transform();
    // The change from 1 to 2 is what repeats, so the loops end at 2, 3 and 4. Fifty frames outlast
    // the 0.9 s they take.
    Tweens::Scale(t, {2, 2, 2}, 0.3f).SetLoops(3, LoopType::Incremental);
    StepFrames(50);
    EXPECT_EQ(t.localScale(), Vector3(4, 4, 4));
}

TEST_F(TweenTest, EndlessLoopRunsUntilKilledAndCompletesItsCurrentLoop) {
    float value = 0;
    bool completed = false;
    Tween tween = Float(value, 1, 0.5f).SetLoops(-1, LoopType::Incremental).OnComplete([&] {
        completed = true;
    });
    StepFrames(30, 0.25);  // fifteen loops
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FLOAT_EQ(value, 15);
    StepFrames(1, 0.125);
    tween.Kill(true);
    // The value was 15.25, a quarter into the sixteenth loop. An endless tween has no last loop,
    // so completing it goes to the end of the current one.
    EXPECT_FLOAT_EQ(value, 16) << "the end of the loop it was in";
    EXPECT_TRUE(completed);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, ZeroLengthTweenEndsInItsFirstStep) {
    float value = 0;
    int completed = 0;
    // An endless loop of no length would never use up the frame's time, so the tween has to end at
    // once, whatever the loop count. The second frame checks that it does not complete again.
    Float(value, 3, 0).SetLoops(-1).OnComplete([&] { ++completed; });
    StepFrames(2);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completed, 1);
}

}  // namespace
