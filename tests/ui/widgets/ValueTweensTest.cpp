/*
 * Checks the pooled FloatTween and IntTween, which carry a shown value to a target by closing part
 * of the remaining gap in each frame. Setting amount names the target and starts a run, and
 * CallbackManager::Update then advances it. OnRepaint receives the shown value and the target, and
 * OnFinish marks the end. The gap is diff, so amount() - diff() is the value on show. Record
 * writes both callbacks into one log, because their order is part of what is checked.
 */
#include "ui/widgets/ValueTweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bix {
namespace {

// Scaled and unscaled time are the same here, so these tests do not tell which of them a tween
// reads.
class FixedClock : public IFrameClock {
public:
    float unscaled = 0.1f;
    int frame = 1;
    int FrameCount() const override { return frame; }
    float DeltaTime() const override { return unscaled; }
    float UnscaledDeltaTime() const override { return unscaled; }
};

class ValueTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallbackManager::ResetForTests();
        CallbackManager::SetClock(&clock);
    }
    void TearDown() override {
        // Tweens come from a shared pool, so they go back after each test, before the manager is
        // reset. A pointer that is already null is accepted.
        FloatTween::Release(floatTween);
        IntTween::Release(intTween);
        CallbackManager::ResetForTests();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            CallbackManager::Update();
            // Raised after the update, so that each update sees a frame number of its own.
            ++clock.frame;
        }
    }
    template <class Tween, class T>
    void Record(Tween& tween, std::vector<std::pair<T, T>>& repaints) {
        // Holds the caller's list by reference, so the list must live as long as the tween can
        // still repaint.
        tween.OnRepaint = [&repaints, this](T shown, T target) {
            repaints.emplace_back(shown, target);
            log += "R";
        };
        tween.OnFinish = [this] { log += "F"; };
    }

    FixedClock clock;
    FloatTween* floatTween = FloatTween::Get();
    IntTween* intTween = IntTween::Get();
    std::string log;
};

TEST_F(ValueTweenTest, FloatClosesTheGapByAFractionPerFrameAndFinishesAtTheTarget) {
    std::vector<std::pair<float, float>> repaints;
    Record(*floatTween, repaints);
    floatTween->amount(1.0f);
    EXPECT_TRUE(floatTween->IsRunning());
    EXPECT_TRUE(repaints.empty());
    Frames(2);
    // Speed 3 at 0.1 s: 30 % of the gap per frame.
    ASSERT_EQ(repaints.size(), 2u);
    // The gap of 1 shrinks to 0.7 and then to 0.49, so 0.3 and 0.51 are shown.
    EXPECT_FLOAT_EQ(repaints[0].first, 0.3f);
    EXPECT_FLOAT_EQ(repaints[1].first, 0.51f);
    EXPECT_FLOAT_EQ(repaints[1].second, 1.0f);

    // A new target keeps the shown value and moves on from there.
    floatTween->amount(2.0f);
    EXPECT_FLOAT_EQ(floatTween->amount() - floatTween->diff(), 0.51f);

    // A frame of a third of a second or longer closes the gap at once: finish, then the last repaint.
    clock.unscaled = 0.5f;
    log.clear();
    Frames(1);
    EXPECT_EQ(log, "FR");
    EXPECT_EQ(repaints.back(), std::make_pair(2.0f, 2.0f));
    EXPECT_FALSE(floatTween->IsRunning());
    Frames(3);
    EXPECT_EQ(log, "FR");
}

TEST_F(ValueTweenTest, SettingTheCurrentTargetAgainOnlyRepaintsAtTheTarget) {
    std::vector<std::pair<float, float>> repaints;
    Record(*floatTween, repaints);
    floatTween->amount(4.0f);
    Frames(1);
    const float gap = floatTween->diff();
    floatTween->amount(4.0f);
    // The repaint shows the target itself, though the tween really stands at 1.2 with a gap of
    // 2.8; the run goes on from there.
    EXPECT_EQ(repaints.back(), std::make_pair(4.0f, 4.0f));
    EXPECT_FLOAT_EQ(floatTween->diff(), gap);
    EXPECT_TRUE(floatTween->IsRunning());
    EXPECT_EQ(log, "RR");
}

TEST_F(ValueTweenTest, AGapOfZeroEndsTheRunAndADisabledTweenStandsStill) {
    std::vector<std::pair<float, float>> repaints;
    Record(*floatTween, repaints);
    bool enabled = false;
    floatTween->Enabled = [&enabled] { return enabled; };
    floatTween->amount(1.0f);
    Frames(3);
    EXPECT_TRUE(repaints.empty());
    // The run is held, not dropped: the gap stays whole and shrinks as soon as Enabled returns
    // true.
    EXPECT_FLOAT_EQ(floatTween->diff(), 1.0f);
    enabled = true;
    Frames(1);
    EXPECT_FLOAT_EQ(floatTween->diff(), 0.7f);

    log.clear();
    floatTween->diff(0.0f);
    // Closing the gap by hand repaints before it finishes, the reverse of a run that ends by
    // itself.
    EXPECT_EQ(log, "RF");
    EXPECT_EQ(repaints.back(), std::make_pair(1.0f, 1.0f));
    EXPECT_FALSE(floatTween->IsRunning());
}

TEST_F(ValueTweenTest, IntShownValuesNeverPassTheTargetInEitherDirection) {
    struct Case {
        int from, to;
    };
    for (const Case c : {Case{0, 10}, Case{10, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        IntTween::Release(intTween);
        intTween = IntTween::Get();
        log.clear();
        intTween->amount(c.from);
        // For ints Stop closes the gap, which puts the shown value at the start of this case. No
        // callbacks are set yet, so nothing is recorded.
        intTween->Stop();
        std::vector<std::pair<int, int>> repaints;
        Record(*intTween, repaints);
        // At 60 frames a second the gap shrinks by 5 % a frame.
        clock.unscaled = 1.0f / 60.0f;
        intTween->amount(c.to);
        // Two seconds are ample: 10 * 0.95^45 is about 0.99, so the gap drops below 1 after some
        // 45 frames.
        Frames(120);
        ASSERT_GE(repaints.size(), 3u);
        // The gap is rounded away from zero: the first frames still show the start.
        EXPECT_EQ(repaints[0].first, c.from);
        // Going up from 0, the gaps of 9.5 and 9.025 both round to 10, so 0 is still shown; the
        // third, about 8.57, rounds to 9 and shows 1.
        EXPECT_EQ(repaints[1].first, c.from);
        // Multiplying by the sign lets the same two comparisons serve a rising and a falling run.
        const int step = c.to > c.from ? 1 : -1;
        for (std::size_t i = 1; i < repaints.size(); ++i) {
            EXPECT_GE(step * (repaints[i].first - repaints[i - 1].first), 0) << "at " << i;
            EXPECT_LE(step * repaints[i].first, step * c.to);
        }
        // Below a gap of 1 the run finishes, then the final repaint at the target.
        EXPECT_EQ(log.substr(log.size() - 2), "FR");
        // The first F is also the one before the last letter, so the run finished exactly once.
        EXPECT_EQ(log.find('F'), log.size() - 2);
        EXPECT_EQ(repaints.back(), std::make_pair(c.to, c.to));
        EXPECT_FALSE(intTween->IsRunning());
    }
}

TEST_F(ValueTweenTest, StopIsSilentForFloatsAndFinishesInts) {
    std::vector<std::pair<float, float>> floatRepaints;
    std::vector<std::pair<int, int>> intRepaints;
    Record(*floatTween, floatRepaints);
    floatTween->amount(1.0f);
    floatTween->Stop();
    EXPECT_EQ(log, "");
    EXPECT_FALSE(floatTween->IsRunning());
    // The gap is closed although nobody was told of it.
    EXPECT_EQ(floatTween->diff(), 0.0f);

    Record(*intTween, intRepaints);
    intTween->amount(5);
    intTween->Stop();
    EXPECT_EQ(log, "RF");
    EXPECT_EQ(intRepaints.back(), std::make_pair(5, 5));
    EXPECT_FALSE(intTween->IsRunning());
}

TEST_F(ValueTweenTest, ReleaseClearsTheTweenAndForgetsTheCallersPointer) {
    floatTween->Speed = 9.0f;
    floatTween->OnFinish = [this] { log += "F"; };
    floatTween->amount(3.0f);
    // A second pointer, since Release sets the caller's own to null and the tween is examined
    // afterwards.
    FloatTween* held = floatTween;
    FloatTween::Release(floatTween);
    EXPECT_EQ(floatTween, nullptr);
    FloatTween::Release(floatTween);  // none is ignored
    EXPECT_FALSE(held->IsRunning());
    Frames(2);
    EXPECT_EQ(log, "");

    floatTween = FloatTween::Get();
    // The pool hands the same object out again, so Speed, amounts and callbacks left by the last
    // user must have been cleared.
    EXPECT_EQ(floatTween, held);
    EXPECT_EQ(floatTween->Speed, 3.0f);
    EXPECT_EQ(floatTween->amount(), 0.0f);
    EXPECT_EQ(floatTween->diff(), 0.0f);
    EXPECT_FALSE(floatTween->OnFinish);
}

}  // namespace
}  // namespace bix
