/*
 * Runs the timed coroutine helpers in an engine world that is stepped frame by frame with a fixed
 * frame time, and checks in which frame each callback comes. A Host starts its routine when it
 * begins, and the routine's callbacks write into a journal or list held by the test. Because Host
 * also notes when the start has returned, the journal order shows what already ran during the
 * start itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "framework/extensions/EnumeratorExtension.h"
#include "framework/extensions/Vector3Extension.h"

namespace bix {
namespace {

namespace EE = EnumeratorExtension;

// Starts the routine made by `make` in its begin hook and notes "started" once the start has returned.
class Host : public engine::Script {
public:
    Host(std::vector<std::string>& journal, std::function<engine::Routine()> make)
        : _journal(journal), _make(std::move(make)) {}
    engine::RoutineHandle handle;

protected:
    void onBegin() override {
        // startRoutine runs the routine up to its first wait before it returns, so a callback due
        // at once is noted ahead of "started".
        handle = startRoutine(_make());
        _journal.push_back("started");
    }

private:
    std::vector<std::string>& _journal;
    // Kept as a member because a coroutine lambda reads its captures from the closure object, not
    // from its own frame. The closure must therefore live as long as the routine does.
    std::function<engine::Routine()> _make;
};

class EnumeratorExtensionTest : public engine::testing::EngineTest {
protected:
    // The begin hook runs in the next step, so the returned Host's handle has no routine until the
    // world has been stepped.
    Host& start(std::function<engine::Routine()> make) {
        return world().create("Host").add<Host>(journal, std::move(make));
    }
    int frameNumber() { return static_cast<int>(clock().frame()); }
    // The frame number is read when the callback runs, not when it is made.
    std::function<void()> note(const char* what) {
        return [this, what] { journal.push_back(std::string(what) + "@" + std::to_string(frameNumber())); };
    }
    std::vector<std::string> journal;
};

TEST_F(EnumeratorExtensionTest, DelayedActionRunsOnceTheDelayHasPassed) {
    // A quarter is exact in binary, so four frames add up to exactly 1 and the test really lands
    // on the boundary.
    backend().setDelta(0.25f);
    start([this] { return EE::DelayedActionScaledEnumerator(0.0f, note("now")); });
    Host& later = start([this] { return EE::DelayedActionScaledEnumerator(1.0f, note("later")); });
    step(8);
    // t is 0, 0.25, 0.5, 0.75 and then 1 at the fifth step.
    EXPECT_EQ(journal, (std::vector<std::string>{"now@1", "started", "started", "later@5"}));
    EXPECT_FALSE(later.handle.running());
}

TEST_F(EnumeratorExtensionTest, PeriodicActionFeedsProgressThenOneAndTheEndAction) {
    backend().setDelta(0.25f);
    std::vector<float> progress;
    start([&] {
        return EE::PeriodicActionWithCallbackScaledEnumerator(
            1.0f,
            [&](float p) {
                progress.push_back(p);
                journal.push_back("p@" + std::to_string(frameNumber()));
            },
            note("end"));
    });
    step(8);
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    // Five progress calls, one "started" and one end note. In frame 5 the progress of 1 comes
    // before the end action.
    ASSERT_EQ(journal.size(), 7u);
    EXPECT_EQ(journal[5], "p@5");
    EXPECT_EQ(journal[6], "end@5");

    std::vector<float> immediate;
    // With no duration there is one call with 1 and no division of 0 by 0.
    start([&] { return EE::PeriodicActionUnscaledEnumerator(0.0f, [&](float p) { immediate.push_back(p); }); });
    step(1);
    EXPECT_EQ(immediate, (std::vector<float>{1.0f}));
}

TEST_F(EnumeratorExtensionTest, ScaledFormsStopWithTheTimeScaleUnscaledGoOn) {
    backend().setDelta(0.25f);
    // At scale 0 the scaled time stands still while the unscaled time still gains 0.25 each frame:
    // 0, 0.25 and then 0.5 in frame 3.
    clock().setScale(0.0f);
    start([this] { return EE::DelayedActionScaledEnumerator(0.5f, note("scaled")); });
    start([this] { return EE::DelayedActionUnscaledEnumerator(0.5f, note("unscaled")); });
    int scaledCalls = 0;
    start([&] { return EE::RepeatScaledEnumerator(0.1f, [&] { ++scaledCalls; }); });
    step(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"started", "started", "started", "unscaled@3"}));
    EXPECT_EQ(scaledCalls, 0);
}

TEST_F(EnumeratorExtensionTest, RepeatingActionCallsEachTimeMoreThanTheDelayHasPassed) {
    backend().setDelta(0.3f);
    clock().setMaxDelta(1.0f);  // a frame time of 0.3 s is not capped
    std::vector<int> calls;
    start([&] { return EE::RepeatScaledEnumerator(1.0f, [&] { calls.push_back(frameNumber()); }); });
    step(12);
    // Four frames add up to 1.2, more than 1, and the count restarts from 0. If the extra 0.2 were
    // carried over, the second call would come in frame 7 instead of 8.
    EXPECT_EQ(calls, (std::vector<int>{4, 8, 12}));
}

TEST_F(EnumeratorExtensionTest, RepeatingTimeLandingOnTheDelayCallsAtTheNextStepAndGoesOn) {
    backend().setDelta(0.25f);
    std::vector<int> calls;
    Host& host = start([&] { return EE::RepeatUnscaledEnumerator(1.0f, [&] { calls.push_back(frameNumber()); }); });
    step(10);
    // After four frames the sum is exactly 1, which is not yet more than the delay, so the call
    // waits for the fifth. The restart from 0 puts the next one at 10.
    EXPECT_EQ(calls, (std::vector<int>{5, 10}));
    EXPECT_TRUE(host.handle.running());
    // A delay of 0 ends the routine without a call, rather than calling in every frame.
    Host& none = start([&] { return EE::RepeatScaledEnumerator(0.0f, [&] { calls.push_back(-1); }); });
    step(2);
    EXPECT_FALSE(none.handle.running());
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EnumeratorExtensionTest, AcceleratingActionShrinksItsIntervalToTheFloor) {
    backend().setDelta(0.25f);
    std::vector<int> calls;
    start(
        [&] { return EE::PeriodicAcceleratingEnumerator(1.0f, 0.5f, 0.2f, [&] { calls.push_back(frameNumber()); }); });
    // Intervals of more than 1, 0.8, 0.6, 0.5, 0.5 seconds.
    step(18);
    // At 0.25 s a frame, exceeding 1 takes five frames, 0.8 four and 0.6 three. The next interval
    // would be 0.4 but is held at 0.5, and exceeding that takes three frames again.
    EXPECT_EQ(calls, (std::vector<int>{5, 9, 12, 15, 18}));
    // A starting interval of 0 ends the routine at once, like the plain repeating form.
    Host& ended =
        start([&] { return EE::PeriodicAcceleratingEnumerator(0.0f, 0.5f, 0.2f, [&] { calls.push_back(-1); }); });
    step(3);
    EXPECT_FALSE(ended.handle.running());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), -1), 0);
}

TEST_F(EnumeratorExtensionTest, SharedEndOfFrameWaitResumesInTheSameFrame) {
    start([this]() -> engine::Routine {
        journal.push_back("before@" + std::to_string(frameNumber()));
        // The wait gives control back to the starter, so "started" is noted before the routine
        // goes on at the end of frame 1. The second step would expose a resume that came a frame
        // late.
        co_await EE::WaitForEndOfFrame;
        journal.push_back("after@" + std::to_string(frameNumber()));
    });
    step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"before@1", "started", "after@1"}));
}

TEST_F(EnumeratorExtensionTest, SmoothDampWithoutADeltaUsesTheFrameClock) {
    backend().setDelta(0.1f);
    clock().setScale(0.5f);
    // The clock needs one step to take up the frame time: 0.05 scaled and 0.1 unscaled.
    step(1);
    // Each call gets its own velocity because SmoothDamp updates it through the reference; a
    // shared one would carry the first call's motion into the next.
    engine::Vec3 v1{}, v2{}, v3{};
    const engine::Vec3 framed = Vector3Extension::SmoothDamp({0, 0, 0}, {10, 0, 0}, v1, 0.3f);
    const engine::Vec3 given = Vector3Extension::SmoothDamp({0, 0, 0}, {10, 0, 0}, v2, 0.3f, 1e30f, 0.05f);
    EXPECT_FLOAT_EQ(framed.x, given.x);
    engine::Vec3 pos{};
    Vector3Extension::SmoothDampUnscaledLocal(pos, {10, 0, 0}, v3, 0.3f, 1e30f);
    engine::Vec3 v4{};
    EXPECT_FLOAT_EQ(pos.x, Vector3Extension::SmoothDamp({0, 0, 0}, {10, 0, 0}, v4, 0.3f, 1e30f, 0.1f).x);
}

}  // namespace
}  // namespace bix
