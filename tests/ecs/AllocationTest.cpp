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

struct AComponentWithAClassNameLongerThanAShortString : IComponent {};

// The text of a component that keeps the default class-name text, and that of an entity, are
// appended into room made ahead without an allocation, whether the entity's text is cached or not.
TEST(EcsAllocation, AppendingTextsIntoRoomMadeAheadAllocatesNothing) {
    static const ComponentType kLong = ComponentType::Of<AComponentWithAClassNameLongerThanAShortString>("Long");
    const AComponentWithAClassNameLongerThanAShortString component;
    TestWorld world(2, 2);
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 1);
    e->AddFlagComponent(2, 0, 1);
    std::string out;
    out.reserve(256);
    EXPECT_EQ(bix::testing::AllocationsOf([&] { kLong.appendText(component, out); }), 0u);
    EXPECT_EQ(out, "AComponentWithAClassNameLongerThanAShortString");
    out.clear();
    EXPECT_EQ(bix::testing::AllocationsOf([&] { e->AppendText(out); }), 0u);
    EXPECT_EQ(out, "Entity_0(Value(1), FlagComponent)");
    (void)e->ToString();  // cached from now on
    EXPECT_EQ(bix::testing::AllocationsOf([&] { e->AppendText(out); }), 0u);
    EXPECT_EQ(out, "Entity_0(Value(1), FlagComponent)Entity_0(Value(1), FlagComponent)");
}

// After the context reserved room for n entities, the first n entities alive at once allocate
// nothing: made, given every data component and a flag, taken into the groups, a collector, a
// reactive system's run and an index, destroyed and made again. The entity past n does.
TEST(EcsAllocation, ReservedRoomMakesFirstUsesAllocateNothingUpToItsBound) {
    constexpr int kRoom = 40;
    TestWorld world(3, 2, /*safeCounters=*/false);
    Context<TestEntity>& context = *world.context;
    Group<TestEntity>& both = context.GetGroup(M::AllOf({0, 1}));
    context.AddEntityIndex(std::make_unique<PrimaryEntityIndex<TestEntity, int>>(
        "Key", context.GetGroup(M::AllOf({2})), [](TestEntity* e, IComponent* c) {
            return static_cast<testing::ValueComponent*>(c ? c : e->GetNonFlagComponent(2))->value;
        }));
    auto* index = static_cast<PrimaryEntityIndex<TestEntity, int>*>(context.GetEntityIndex("Key"));
    Systems frame;
    auto counting = std::make_shared<CountingSystem>(context, 0);
    frame.Add(counting);
    auto flagged = CollectorContextExtension::CreateSafeCollector(context, M::AllOf({3}));
    context.Reserve(kRoom);
    EXPECT_EQ(context.reservedEntities(), kRoom);
    // A group asked for after the reservation gets its room at once.
    Group<TestEntity>& later = context.GetGroup(M::AllOf({4}));
    std::vector<TestEntity*> alive;
    alive.reserve(kRoom + 1);
    auto fill = [&](int count, int keyBase) {
        for (int i = 0; i < count; ++i) {
            TestEntity* e = world.Create();
            for (int d = 0; d < 3; ++d) TestWorld::AddValue(*e, d, keyBase + i);
            e->AddFlagComponent(3, 0, 1);
            e->AddFlagComponent(4, 0, 2);
            alive.push_back(e);
        }
    };
    {
        AllocationScope scope;
        for (int round = 0; round < 2; ++round) {
            fill(kRoom, round * 1000);
            frame.Execute();
            flagged->MergeEntities();
            EXPECT_EQ(both.count(), kRoom);
            EXPECT_EQ(later.count(), kRoom);
            EXPECT_EQ(index->GetEntity(round * 1000 + 7), alive[7]);
            for (TestEntity* e : alive) e->Destroy();
            alive.clear();
        }
        EXPECT_EQ(scope.allocations(), 0u);
    }
    EXPECT_EQ(counting->seen, 2 * kRoom);
    EXPECT_EQ(flagged->SafeEntities().size(), static_cast<std::size_t>(kRoom));
    // One more entity alive at once than room was made for needs a component object more.
    AllocationScope past;
    fill(kRoom + 1, 5000);
    EXPECT_GT(past.allocations(), 0u);
}

}  // namespace
}  // namespace bix
