#include <gtest/gtest.h>

#include "engine/testing/PhysicsPile.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// Once the pile rests, a step with its contact dispatch and the queries the game makes each
// frame allocate nothing in our layer.
TEST(PhysicsAllocation, WarmStepsAndQueriesAllocateNothing) {
    World world;
    PhysicsWorld2D& physics = testing::buildPile(world, 300);
    RayHit2D hits[10];
    Shape2D* shapes[5];
    auto frame = [&] {
        physics.step(1.0f / 60.0f);
        physics.ray({0.0f, 30.0f}, {0.0f, -1.0f}, 40.0f, {}, hits);
        physics.circleSweep({0.0f, 30.0f}, 0.3f, {0.001f, 0.0f}, 0.01f, {}, hits);
        physics.pointOverlap({0.0f, 0.6f}, {}, shapes);
    };
    frame();  // the query buffers reach their size
    const std::uint64_t heard = testing::ContactCounter::heard;
    const std::uint64_t rebuilds = physics.rebuilds(), pushes = physics.pushes();
    {
        bix::testing::AllocationScope scope;
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(scope.allocations(), 0u);
    }
    EXPECT_GT(testing::ContactCounter::heard - heard, 60u * 300u);  // every ball rests on something
    // Rolling balls: their read-back turns neither into pushes nor into fixture rebuilds.
    EXPECT_EQ(physics.rebuilds(), rebuilds);
    EXPECT_EQ(physics.pushes(), pushes);
}

}  // namespace
}  // namespace engine
