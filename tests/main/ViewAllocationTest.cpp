#include <gtest/gtest.h>

#include "data/tables/Databases.h"

#include "presentation/views/PickupViews.h"
#include "presentation/views/PlayerViews.h"
#include "tests/main/ShippedLevelTest.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

class ViewAllocationTest : public testing::ShippedLevelTest {};

// On the shipped level 0, once the pool holds its objects: frames with the player animated, a shot
// falling and splatters lying about allocate nothing, walking or flying.
TEST_F(ViewAllocationTest, WarmFramesWithViewsShownAllocateNothing) {
    StartLevelZero();
    auto takeOff = [&] {
        ASSERT_NE(Until([] { return !Player()->isLanded() && Where().y > 0.7f; }, {0.0f, 1.0f}, 120), -1);
    };
    auto shoot = [&] {
        Player()->isAttacking(true);
        Until([] { return false; }, {0.0f, 1.0f}, 2);  // spawned, then shown
    };
    // Two shots landed: the pool has made the shot's object and a splatter object per splatter.
    for (int i = 0; i < 2; ++i) {
        takeOff();
        shoot();
        ASSERT_NE(Until([] { return OfKind(ObjectDatabase::PlayerProjectile).empty(); }, kStill, 120), -1);
    }
    ASSERT_EQ(OfKind(ObjectDatabase::BixSplatter).size(), 2u);
    Until([] { return false; }, kWalk, 60);
    {
        testing::AllocationScope scope;
        Until([] { return false; }, kWalk, 30);
        EXPECT_EQ(scope.allocations(), 0u) << "walking";
    }
    takeOff();
    Until([] { return false; }, kFly, 30);
    {
        testing::AllocationScope scope;
        Until([] { return false; }, kFly, 30);
        EXPECT_EQ(scope.allocations(), 0u) << "flying";
    }
    // A third shot takes the parked object; the frames of its fall, before it lands, are warm too.
    takeOff();
    shoot();
    ASSERT_EQ(OfKind(ObjectDatabase::PlayerProjectile).size(), 1u);
    {
        testing::AllocationScope scope;
        Until([] { return false; }, kStill, 4);
        EXPECT_EQ(scope.allocations(), 0u) << "a shot falling";
    }
    EXPECT_EQ(OfKind(ObjectDatabase::PlayerProjectile).size(), 1u) << "still in the air";
}

}  // namespace
}  // namespace bix
