// Warm hot paths of the entity runtime allocate nothing.
#include <gtest/gtest.h>

#include "ecs/Context.h"
#include "tests/ecs/TestWorld.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

using bix::testing::AllocationScope;
using testing::TestEntity;
using testing::TestWorld;
using M = Matcher<TestEntity>;

// One round of every change the typed layer makes, on an entity watched by several groups.
void Churn(TestWorld& world, TestEntity* e) {
    TestWorld::AddValue(*e, 0, 1);
    TestWorld::ReplaceValue(*e, 0, 2);
    auto* same = e->GetNonFlagComponent(0);
    e->ReplaceComponent(0, same);
    e->RemoveNonFlagComponent(0);
    e->AddFlagComponent(3, 0, 1);
    e->RemoveFlagComponent(3, 0, 1);
    e->AddFlagComponent(3 + 33, 1, 2);
    e->ReplaceComponent(3 + 33, world.flagPointers[33]);
    e->RemoveFlagComponent(3 + 33, 1, 2);
}

TEST(EcsAllocation, WarmComponentAndFlagChangesAllocateNothing) {
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "owner-checking counters" : "counting-only counters");
        TestWorld world(3, 34, safe);
        world.context->GetGroup(M::AllOf({0}));
        world.context->GetGroup(M::AnyOf({0, 3}));
        world.context->GetGroup(M::AllOf({3 + 33}));
        GroupBase& watched = world.context->GetGroup(M::AnyOf({0, 1, 3}));
        int heard = 0;
        watched.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { ++heard; });
        TestEntity* e = world.Create();
        {
            AllocationScope cold;
            Churn(world, e);  // warms the pools, the routing lists and the sets
            EXPECT_GT(cold.allocations(), 0u);  // the counter does count
        }
        AllocationScope scope;
        for (int i = 0; i < 100; ++i) Churn(world, e);
        EXPECT_EQ(scope.allocations(), 0u);
        EXPECT_GT(heard, 100);
    }
}

TEST(EcsAllocation, WarmCreateAndDestroyAllocateNothing) {
    TestWorld world(3, 2, /*safeCounters=*/false);
    world.context->GetGroup(M::AllOf({0}));
    auto round = [&] {
        TestEntity* a = world.Create();
        TestEntity* b = world.Create();
        TestWorld::AddValue(*a, 0, 1);
        b->AddFlagComponent(3, 0, 1);
        a->Destroy();
        b->Destroy();
    };
    round();
    AllocationScope scope;
    for (int i = 0; i < 100; ++i) round();
    EXPECT_EQ(scope.allocations(), 0u);
}

}  // namespace
}  // namespace bix
