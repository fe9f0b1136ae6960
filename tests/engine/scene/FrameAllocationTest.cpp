#include <gtest/gtest.h>

#include <array>

#include "engine/testing/Harness.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

class Busy final : public Script {
public:
    int frames = 0, lates = 0, fixed = 0, resumes = 0;

protected:
    void onFrame() override { ++frames; }
    void onLateFrame() override { ++lates; }
    void onFixedStep() override { ++fixed; }
};

Routine loop(Busy& b) {
    for (;;) {
        co_await NextFrame{};
        ++b.resumes;
        co_await EndOfFrame{};
    }
}

TEST(FrameAllocation, WarmFramesAllocateNothing) {
    testing::Harness h;
    std::vector<Busy*> all;
    for (int i = 0; i < 200; ++i) {
        Busy& b = h.world().create("Busy").add<Busy>();
        b.startRoutine(loop(b));
        all.push_back(&b);
    }
    // Switching scripts off and on leaves holes that the passes compact.
    h.step(5);
    all[3]->setEnabled(false);
    all[3]->setEnabled(true);
    h.step(5);
    bix::testing::AllocationScope scope;
    h.step(20);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(all[0]->frames, 30);
    EXPECT_EQ(all[0]->resumes, 30);  // started during boot: resumes from frame 1 on
}

// Waits some frames, then counts itself done.
Routine fade(Busy& b, int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    ++b.resumes;
}

// A frame of a larger size class: the table lives across the wait.
Routine tally(Busy& b) {
    std::array<int, 200> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int>(i);
    co_await NextFrame{};
    int sum = 0;
    for (int v : table) sum += v;
    b.resumes += sum == 199 * 200 / 2 ? 1 : 1000;
}

// Routines started again and again once the first of each kind has run (as a screen's fade on each
// show) reuse the frames of those that ended or were stopped.
TEST(FrameAllocation, RoutinesStartedOnceWarmAllocateNothing) {
    testing::Harness h;
    h.boot();
    Busy& b = h.world().create("Busy").add<Busy>();
    auto round = [&] {
        b.startRoutine(fade(b, 2));
        b.startRoutine(tally(b));
        RoutineHandle stopped = b.startRoutine(fade(b, 100));
        h.step(1);
        b.stopRoutine(stopped);
        h.step(2);
    };
    // Warm: the scheduler's wait lists trade their buffers each frame, so it takes a few rounds
    // until each has grown to the most routines waiting at once.
    for (int i = 0; i < 5; ++i) round();
    b.resumes = 0;
    bix::testing::AllocationScope scope;
    for (int i = 0; i < 10; ++i) round();
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(b.resumes, 20) << "each finished routine ran to its end once, with its table intact";
}

}  // namespace
}  // namespace engine
