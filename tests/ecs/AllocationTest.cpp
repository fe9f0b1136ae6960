// Warm hot paths of the entity runtime allocate nothing.
#include <gtest/gtest.h>

#include "ecs/Context.h"
#include "ecs/EntityIndex.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/SafeCollector.h"
#include "ecs/SingleEntityCollector.h"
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
            Churn(world, e);                    // warms the pools, the routing lists and the sets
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

// Entities that come and go under ever new keys: the index reuses the nodes of removed keys.
TEST(EcsAllocation, WarmPrimaryIndexChurnAllocatesNothing) {
    TestWorld world(2, 0, /*safeCounters=*/false);
    Group<TestEntity>& group = world.context->GetGroup(M::AllOf({0}));
    PrimaryEntityIndex<TestEntity, int> index("Key", group, [](TestEntity* e, IComponent* c) {
        return static_cast<testing::ValueComponent*>(c ? c : e->GetNonFlagComponent(0))->value;
    });
    int key = 0;
    auto round = [&] {
        TestEntity* a = world.Create();
        TestEntity* b = world.Create();
        TestWorld::AddValue(*a, 0, ++key);
        TestWorld::AddValue(*b, 0, ++key);
        EXPECT_EQ(index.GetEntity(key), b);
        a->Destroy();
        b->Destroy();
        EXPECT_EQ(index.GetEntity(key), nullptr);
    };
    round();
    AllocationScope scope;
    for (int i = 0; i < 100; ++i) round();
    EXPECT_EQ(scope.allocations(), 0u);
}

class CountingSystem : public ReactiveSystem<TestEntity> {
public:
    CountingSystem(Context<TestEntity>& context, int index)
        : ReactiveSystem(CollectorContextExtension::CreateCollector(context, M::AllOf({index}))) {}
    int seen = 0;

protected:
    bool Filter(TestEntity* e) override { return e->HasComponent(0); }
    void Execute(const std::vector<TestEntity*>& entities) override { seen += static_cast<int>(entities.size()); }
};

TEST(EcsAllocation, WarmReactiveRunsAndIdleFramesAllocateNothing) {
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "owner-checking counters" : "counting-only counters");
        TestWorld world(2, 1, safe);
        auto busy = std::make_shared<CountingSystem>(*world.context, 0);
        Systems frame;
        frame.Add(busy);
        for (int i = 0; i < 50; ++i) frame.Add(std::make_shared<CountingSystem>(*world.context, 1));
        auto safeCollector = CollectorContextExtension::CreateSafeCollector(*world.context, M::AllOf({0}));
        auto flag = CollectorContextExtension::CreateSingleEntityCollector(*world.context, M::AllOf({2}));
        SingleEntityCollectorArrayIterator modes({std::move(flag)});
        std::vector<TestEntity*> entities;
        for (int i = 0; i < 1000; ++i) entities.push_back(world.Create());
        auto round = [&](int v) {
            for (TestEntity* e : entities) TestWorld::ReplaceValue(*e, 0, v);
            entities[0]->ReplaceComponent(2, entities[0]->HasComponent(2) ? nullptr : world.flagPointers[0]);
            frame.Execute();
            safeCollector->MergeEntities();
            modes.Execute();
        };
        round(1);
        round(2);  // the first replacements fill the pools
        AllocationScope scope;
        for (int i = 0; i < 10; ++i) round(i);
        frame.Execute();  // nothing collected: 51 idle systems
        EXPECT_EQ(scope.allocations(), 0u);
        EXPECT_EQ(busy->seen, 12000);
        EXPECT_EQ(safeCollector->SafeEntities().size(), 1000u);
    }
}

}  // namespace
}  // namespace bix
