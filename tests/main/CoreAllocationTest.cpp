#include <gtest/gtest.h>

#include "engine/core/Analytics.h"
#include "engine/core/FrameClock.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "generated/Contexts.h"
#include "main/Core.h"
#include "model/contexts/input/InputContextExtension.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// Once warm, a frame of the tree allocates nothing: in the menu and in a level, with the mode
// switches and the scene command behind it, in a frame with more Input entities than usual, and
// in a level with fingers held and tapping.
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

    // In a level, a finger held on the left half steers every frame and one on the right taps.
    engine::InputState device;
    engine::InputState::setCurrent(&device);
    GameEntity* player = contexts.game().CreateEntity();
    player->isPlayer(true);
    contexts.meta().isSwitchToGameSceneMode(true);
    auto touchFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            device.beginFrame(1.0f / 60.0f);
            device.fingerMove(1, {200.0f + static_cast<float>(i % 50), 300.0f});
            if (i % 2 == 0) device.fingerDown(2, {1000.0f, 300.0f});
            if (i % 2 == 1) device.fingerUp(2, {1000.0f, 300.0f});
            frames(1);
        }
    };
    device.beginFrame(1.0f / 60.0f);
    device.fingerDown(1, {200.0f, 300.0f});
    frames(1);
    touchFrames(10);
    {
        testing::AllocationScope scope;
        touchFrames(60);
        EXPECT_EQ(scope.allocations(), 0u) << "touch frames";
    }
    EXPECT_TRUE(player->isMoving());  // the frames did steer
    engine::InputState::setCurrent(nullptr);
}

}  // namespace
}  // namespace bix
