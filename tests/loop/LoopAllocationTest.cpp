// Once warm, a frame of a processor tree with a tick system and the Scena invokers running a
// registered collector allocates nothing.

#include <gtest/gtest.h>

#include <memory>

#include "loop/CollectorExtensions.h"
#include "loop/ScenaUIFeature.h"
#include "loop/TickReactiveSystem.h"
#include "tests/loop/Probes.h"
#include "tests/support/AllocationCounter.h"

namespace bix::testing {
namespace {

// Sums the ticks so the test can prove that the system ran, as an idle tree would allocate nothing
// either.
class SumTicks final : public TickReactiveSystem {
public:
    explicit SumTicks(CommandContext& command) : TickReactiveSystem(command) {}
    float total = 0;

protected:
    void Execute(float tick) override { total += tick; }
};

// The measured frames repeat the warm-up frames exactly, so any allocation counted comes from the
// running loop and not from first use.
TEST(LoopAllocation, WarmFrameAllocatesNothing) {
    Contexts contexts;
    auto root = std::make_shared<TestProcessor>(contexts);
    auto playing = WhileFlag(contexts, MetaMatcher::InPlayingMode());
    auto ticks = std::make_shared<SumTicks>(contexts.command());
    playing->Add(ticks);
    root->Add(playing);
    root->Add(std::make_shared<ScenaUIFeature>(contexts));
    std::size_t seen = 0;
    // The action needs the collector that the same call returns, so it captures this pointer by
    // reference and the pointer is filled in afterwards. No frame may run before that.
    SafeCollector<GameEntity>* aliens = nullptr;
    auto registration =
        CollectorExtensions::CreateAndRegisterSafeCollector(contexts.game(), contexts.scena(), GameMatcher::Alien(),
                                                            Action([&] { seen += aliens->SafeEntities().size(); }));
    aliens = registration.get();
    // Without this flag the inner processor is not valid and the tick system would not run.
    contexts.meta().isInPlayingMode(true);

    auto frame = [&] {
        contexts.command().CreateEntity()->AddTick(0.5f);
        contexts.game().CreateEntity()->isAlien(true);
        root->Step();
        root->Cleanup();
        // Destroying the entities each frame lets the next one reuse them instead of growing the
        // contexts.
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        for (GameEntity* e : contexts.game().GetEntities()) e->Destroy();
    };
    // Eight frames let pools and buffers reach their working size before counting starts.
    for (int i = 0; i < 8; ++i) frame();
    AllocationScope scope;
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(scope.allocations(), 0u);
    // The totals include the warm-up: 16 frames of 0.5 make 8, and one alien per frame makes 16.
    EXPECT_EQ(ticks->total, 8.0f);
    EXPECT_EQ(seen, 16u);
}

}  // namespace
}  // namespace bix::testing
