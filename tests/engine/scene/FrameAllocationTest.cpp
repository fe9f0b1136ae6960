#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
