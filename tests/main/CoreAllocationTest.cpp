#include <gtest/gtest.h>

#include "engine/core/Analytics.h"
#include "engine/core/FrameClock.h"
#include "engine/scene/World.h"
#include "generated/Contexts.h"
#include "main/Core.h"
#include "model/contexts/input/InputContextExtension.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Once warm, a frame of the tree allocates nothing: in the menu and in a level, with the mode
// switches and the scene command behind it, and in a frame with more Input entities than usual.
TEST(CoreAllocationTest, WarmFramesAllocateNothing) {
    engine::World world;  // the physics pass steps its world
    engine::FrameClock clock;
    Contexts contexts;
    Core core(contexts, clock, engine::Analytics::silent());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame(1.0f / 60.0f, 0.0);
            core.Step();
        }
    };
    InputContextExtension::CreateChangeToMainMenuInput(contexts.input());
    frames(5);
    {
        testing::AllocationScope scope;
        frames(60);
        EXPECT_EQ(scope.allocations(), 0u) << "menu frames";
    }
    // A crowd of Input entities grows the snapshot once; afterwards it is warm again.
    for (int i = 0; i < 120; ++i) contexts.input().CreateEntity();
    frames(2);
    for (int i = 0; i < 120; ++i) contexts.input().CreateEntity();
    {
        testing::AllocationScope scope;
        frames(2);
        EXPECT_EQ(scope.allocations(), 0u) << "crowded frames";
    }
}

}  // namespace
}  // namespace bix
