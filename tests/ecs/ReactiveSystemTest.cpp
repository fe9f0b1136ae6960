/*
 * Tests the path from a component change to a system's reaction: the change moves an entity into
 * or out of a group, a collector listening to that group gathers it, and a run of the system hands
 * over what was gathered. The small systems defined here record what reaches them, and some can be
 * told to throw halfway. Collected and buffered entities are retained, so retain counts show
 * whether every hold was given back, also after a failure. Collectors hear only what happens after
 * they start listening, which makes the order of setup in each test significant. Collectors and
 * group actions are also tested directly.
 */
#include "ecs/ReactiveSystem.h"

#include <gtest/gtest.h>

#include "ecs/MorvelException.h"
#include "ecs/MorvelExtension.h"
#include "tests/ecs/TestWorld.h"

namespace bix {
namespace {

using testing::TestEntity;
using testing::TestWorld;
using testing::ValueComponent;
using M = Matcher<TestEntity>;
using CollectorContextExtension::CreateCollector;

// The cast is unchecked, so the entity must hold a ValueComponent at this index; callers here ask
// HasComponent first.
int ValueOf(TestEntity* e, int index) { return static_cast<ValueComponent*>(e->GetNonFlagComponent(index))->value; }

// Collects entities that gain D0; accepts those whose D0 value is even; records each run.
class EvenSystem : public ReactiveSystem<TestEntity> {
public:
    // The collector is created along with the system, so entities that gain component 0 from here
    // on are gathered without a further call.
    explicit EvenSystem(Context<TestEntity>& context) : ReactiveSystem(CreateCollector(context, M::AllOf({0}))) {}
    std::vector<std::vector<int>> runs;
    int filterCalls = 0;
    // Optional hook that runs inside Execute, letting a test change the world or throw in the
    // middle of a run.
    std::function<void(const std::vector<TestEntity*>&)> during;
    // Zero-based number of the Filter call that throws. The call counter starts at 0 and only
    // grows, so -1 means no failure.
    int failFilterAt = -1;

protected:
    bool Filter(TestEntity* e) override {
        if (filterCalls++ == failFilterAt) throw std::runtime_error("filter fails");
        // An entity may have lost the component between being collected and being filtered, so its
        // presence is tested before the value is read.
        return e->HasComponent(0) && ValueOf(e, 0) % 2 == 0;
    }
    void Execute(const std::vector<TestEntity*>& entities) override {
        std::vector<int> values;
        for (TestEntity* e : entities) values.push_back(e->HasComponent(0) ? ValueOf(e, 0) : -1);
        // Recorded before the hook is called, so a run whose hook throws is still listed.
        runs.push_back(values);
        if (during) during(entities);
    }
};

// Member order matters: the system is built from the world's context, so it comes after the world
// and is destroyed before it.
struct ReactiveFixture {
    TestWorld world{2, 1};
    EvenSystem system{*world.context};
    // Calls the parameterless Execute through the interface, because the overload taking entities
    // hides it in EvenSystem and is protected.
    void Run() { static_cast<IExecuteSystem&>(system).Execute(); }
    TestEntity* WithValue(int v) {
        TestEntity* e = world.Create();
        TestWorld::AddValue(*e, 0, v);
        return e;
    }
};

// Of the values 2, 3 and 4, all three entities are collected, but only 2 and 4 pass the filter and
// arrive, in collecting order. The run then returns both the collector's hold and its own, which
// brings the count from 3 back to context and group.
TEST(ReactiveSystem, CollectsFromConstructionAndHandsOverOnlyAcceptedOnes) {
    ReactiveFixture f;
    TestEntity* a = f.WithValue(2);
    f.WithValue(3);
    TestEntity* c = f.WithValue(4);
    EXPECT_EQ(f.system.collector().count(), 3);
    EXPECT_EQ(a->retainCount(), 3);  // context, group, collector
    f.Run();
    EXPECT_EQ(f.system.runs, (std::vector<std::vector<int>>{{2, 4}}));
    EXPECT_EQ(f.system.collector().count(), 0);
    EXPECT_EQ(a->retainCount(), 2);
    EXPECT_EQ(c->retainCount(), 2);
    EXPECT_EQ(f.system.ToString(), "ReactiveSystem(EvenSystem)");
}

// An empty collector ends the run before any filtering. When every entity is rejected, Execute is
// skipped but the collector is emptied all the same, so a rejected entity is not offered again
// unless it is collected anew.
TEST(ReactiveSystem, NothingCollectedOrNothingAcceptedCallsNoExecute) {
    ReactiveFixture f;
    f.Run();
    EXPECT_EQ(f.system.filterCalls, 0);
    f.WithValue(1);
    f.Run();
    EXPECT_EQ(f.system.filterCalls, 1);
    EXPECT_TRUE(f.system.runs.empty());
    EXPECT_EQ(f.system.collector().count(), 0);
}

// The entity enters the group three times, with 2, 6 and 8, but the collector keeps a set. The
// value is read when the system runs, hence a single 8 and none of the earlier ones.
TEST(ReactiveSystem, EntityEnteringTwiceIsHandedOverOnce) {
    ReactiveFixture f;
    TestEntity* e = f.WithValue(2);
    e->RemoveNonFlagComponent(0);
    TestWorld::AddValue(*e, 0, 6);
    TestWorld::ReplaceValue(*e, 0, 8);  // announced as leave and enter
    f.Run();
    EXPECT_EQ(f.system.runs, (std::vector<std::vector<int>>{{8}}));
}

// The collector has to be emptied before Execute and not after it, or changes made by the system
// itself would be lost. The first run sees 2; the replacement by 10 and the new entity with 12 are
// collected meanwhile and form the second run.
TEST(ReactiveSystem, ClearsBeforeExecuteSoChangesMadeInsideAreSeenNextRun) {
    ReactiveFixture f;
    TestEntity* e = f.WithValue(2);
    f.system.during = [&](const std::vector<TestEntity*>&) {
        f.system.during = nullptr;
        TestWorld::ReplaceValue(*e, 0, 10);
        TestWorld::AddValue(*f.world.Create(), 0, 12);
    };
    f.Run();
    f.Run();
    EXPECT_EQ(f.system.runs, (std::vector<std::vector<int>>{{2}, {10, 12}}));
}

// While Execute runs, the system's buffer still holds the destroyed entity, so Create must return
// a different object. Only when the buffer lets go after the run can the same pointer be handed
// out again.
TEST(ReactiveSystem, EntityDestroyedDuringExecuteIsNotReusedUntilTheBufferIsReleased) {
    ReactiveFixture f;
    TestEntity* e = f.WithValue(2);
    TestEntity* reusedInside = nullptr;
    f.system.during = [&](const std::vector<TestEntity*>& entities) {
        entities[0]->Destroy();
        reusedInside = f.world.Create();
    };
    f.Run();
    EXPECT_NE(reusedInside, e);
    EXPECT_EQ(f.world.Create(), e);  // released after the run: reusable now
}

// Deactivating drops what was collected along with its holds. The entity with 4 joins the group
// while nobody listens, and activating does not catch up on it, so the next run sees 6 alone.
TEST(ReactiveSystem, DeactivatedSystemMissesWhatHappensUntilReactivated) {
    ReactiveFixture f;
    TestEntity* early = f.WithValue(2);
    f.system.Deactivate();
    EXPECT_EQ(f.system.collector().count(), 0);
    EXPECT_EQ(early->retainCount(), 2);
    f.WithValue(4);
    f.system.Activate();
    f.system.Activate();  // twice is harmless
    f.WithValue(6);
    f.Run();
    EXPECT_EQ(f.system.runs, (std::vector<std::vector<int>>{{6}}));
    f.WithValue(8);
    // Discards the collected 8 without running, so the following run finds nothing and the number
    // of recorded runs stays at 1.
    f.system.Clear();
    f.Run();
    EXPECT_EQ(f.system.runs.size(), 1u);
}

// By the time Execute throws, the collector has already been emptied, so the entity is released
// and not tried again. Compare the failing filter below, where the collected entities remain.
TEST(ReactiveSystem, FailingExecuteStillReleasesAndEmptiesItsBuffer) {
    ReactiveFixture f;
    TestEntity* e = f.WithValue(2);
    f.system.during = [](const std::vector<TestEntity*>&) { throw std::runtime_error("fails"); };
    EXPECT_THROW(f.Run(), std::runtime_error);
    EXPECT_EQ(e->retainCount(), 2);
    EXPECT_EQ(f.system.collector().count(), 0);
    f.system.during = nullptr;
    f.WithValue(4);
    f.Run();
    EXPECT_EQ(f.system.runs.back(), (std::vector<int>{4}));  // no stale entity from the failed run
}

TEST(ReactiveSystem, FailingFilterDropsTheSystemsHoldAndKeepsTheCollectedForTheNextRun) {
    ReactiveFixture f;
    TestEntity* a = f.WithValue(2);
    TestEntity* b = f.WithValue(4);
    // Call 0 accepts the first entity and call 1 throws on the second. The system already holds
    // the first by then and must release it, while the collector keeps both, so the next run can
    // deliver 2 and 4.
    f.system.failFilterAt = 1;
    EXPECT_THROW(f.Run(), std::runtime_error);
    EXPECT_EQ(a->retainCount(), 3);  // context, group, collector: not the system
    EXPECT_EQ(b->retainCount(), 3);
    f.system.failFilterAt = -1;
    f.Run();
    EXPECT_EQ(f.system.runs, (std::vector<std::vector<int>>{{2, 4}}));
}

// Unfiltered: one class per behaviour under test.
class AllSystem : public UnfilteredReactiveSystem<TestEntity> {
public:
    // Listens for leaving the group, so losing component 0 and being destroyed while holding it
    // both count.
    explicit AllSystem(Context<TestEntity>& c) : UnfilteredReactiveSystem(CreateCollector(c, Removed(M::AllOf({0})))) {}
    std::vector<std::size_t> sizes;
    bool fail = false;

protected:
    void Execute(const std::vector<TestEntity*>& entities) override {
        sizes.push_back(entities.size());
        if (fail) throw std::runtime_error("fails");
    }
};

// Both entities leave the group, one by removal and one by destruction. The collector's hold keeps
// the destroyed one from reuse until the run releases it. The second run finds an empty collector
// and does not reach Execute, so one size is recorded.
TEST(UnfilteredReactiveSystem, TakesEveryCollectedEntityAndReleasesAlsoWhenItFails) {
    TestWorld world(1, 0);
    AllSystem system(*world.context);
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    TestWorld::AddValue(*a, 0, 1);
    TestWorld::AddValue(*b, 0, 1);
    a->RemoveNonFlagComponent(0);
    b->Destroy();
    system.fail = true;
    EXPECT_THROW(static_cast<IExecuteSystem&>(system).Execute(), std::runtime_error);
    EXPECT_EQ(a->retainCount(), 1);
    EXPECT_EQ(world.Create(), b);  // the destroyed entity was released despite the failure
    system.fail = false;
    static_cast<IExecuteSystem&>(system).Execute();
    EXPECT_EQ(system.sizes, (std::vector<std::size_t>{2}));
    EXPECT_EQ(system.ToString(), "UnfilteredReactiveSystem(AllSystem)");
}

class TriggeredSystem : public EventReactiveSystem<TestEntity> {
public:
    // One collector serves two groups, so gaining either component triggers the system.
    explicit TriggeredSystem(Context<TestEntity>& c)
        : EventReactiveSystem(CreateCollector(c, {Added(M::AllOf({0})), Added(M::AllOf({1}))})) {}
    std::vector<int> countsSeen;

protected:
    // No entities are passed here. The recorded count shows whether the collector was emptied
    // before the trigger.
    void OnTrigger() override { countsSeen.push_back(collector().count()); }
};

// The first entity enters both groups and the second one of them: three events, two collected
// entities, one trigger.
TEST(EventReactiveSystem, TriggersOnceWithAnEmptiedCollector) {
    TestWorld world(2, 0);
    TriggeredSystem system(*world.context);
    static_cast<IExecuteSystem&>(system).Execute();
    EXPECT_TRUE(system.countsSeen.empty());
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 1);
    TestWorld::AddValue(*e, 1, 1);
    TestWorld::AddValue(*world.Create(), 1, 1);
    EXPECT_EQ(system.collector().count(), 2);  // two groups, one set
    static_cast<IExecuteSystem&>(system).Execute();
    EXPECT_EQ(system.countsSeen, (std::vector<int>{0}));
    EXPECT_EQ(system.ToString(), "EventReactiveSystem(TriggeredSystem)");
}

// Refers to its two ends by plain pointers and retains neither, so whoever fills it must keep them
// alive.
struct LinkComponent : IComponent, IRelation {
    Entity* a = nullptr;
    Entity* b = nullptr;
    Entity* A() const override { return a; }
    Entity* B() const override { return b; }
};
const ComponentType kLinkType = ComponentType::Of<LinkComponent>("Link");

class PairSystem : public GenericRelationalReactiveSystem<TestEntity> {
public:
    // Reacts to component 1, while the relation is read from component 0. The relation must
    // therefore be in place by the time the system runs.
    explicit PairSystem(Context<TestEntity>& c) : GenericRelationalReactiveSystem(CreateCollector(c, M::AllOf({1}))) {}
    std::vector<std::pair<Entity*, Entity*>> pairs;

protected:
    void Execute(TestEntity* a, TestEntity* b) override { pairs.emplace_back(a, b); }
};

TEST(GenericRelationalReactiveSystem, HandlesEachRelationInBothDirections) {
    // The order of names and types sets the component indices: Link is 0, where the system looks
    // for the relation, and Seen is 1, its trigger.
    auto info = std::make_shared<ContextInfo>("Links", std::vector<std::string>{"Link", "Seen"},
                                              std::vector<const ComponentType*>{&kLinkType, &testing::kValueType});
    Context<TestEntity> context(2, {}, 0, info, nullptr);
    PairSystem system(context);
    TestEntity* x = context.CreateEntity();
    TestEntity* y = context.CreateEntity();
    TestEntity* relation = context.CreateEntity();
    auto* link = relation->CreateNonFlagComponent<LinkComponent>(0, kLinkType);
    link->a = x;
    link->b = y;
    relation->AddNonFlagComponent(0, link);
    TestWorld::AddValue(*relation, 1, 0);
    // The relation from x to y is handed over twice, first as (x, y) and then as (y, x).
    static_cast<IExecuteSystem&>(system).Execute();
    EXPECT_EQ(system.pairs, (std::vector<std::pair<Entity*, Entity*>>{{x, y}, {y, x}}));
    // An entity without a relation at component 0 is refused and nothing stays retained.
    TestWorld::AddValue(*x, 1, 0);
    EXPECT_THROW(static_cast<IExecuteSystem&>(system).Execute(), std::invalid_argument);
    // Context and group remain. The holds of the collector and of the run are gone, although the
    // run threw.
    EXPECT_EQ(x->retainCount(), 2);
}

// The count check must come before any subscription; otherwise a half-built collector would be
// left in the group's event list.
TEST(Collector, UnbalancedListsFailAndNothingListens) {
    TestWorld world(1, 0);
    GroupBase& g = world.context->GetGroup(M::AllOf({0}));
    try {
        Collector collector({&g}, {});
        FAIL();
    } catch (const CollectorException& e) {
        EXPECT_STREQ(
            e.what(),
            "Unbalanced count with groups (1) and group events (0).\nGroup and group events count must be equal.");
    }
    EXPECT_TRUE(g.OnEntityAdded.empty());
    auto collector = CreateCollector(*world.context, {Added(M::AllOf({0})), AddedOrRemoved(M::AnyOf({0}))});
    EXPECT_EQ(collector->ToString(), "Collector(Group(AllOf(0)), Group(AnyOf(0)))");
    // The context returns the same group for an equal matcher, so g shows the new collector's
    // subscription. The any-of trigger belongs to another group and does not add to this number.
    EXPECT_EQ(g.OnEntityAdded.size(), 1u);
    collector.reset();  // destroying deactivates
    EXPECT_TRUE(g.OnEntityAdded.empty());
}

// Crosses three trigger kinds with three courses of change, nine cases in all. Entering and then
// leaving raises two events for an added-or-removed trigger, yet the entity counts once.
TEST(Collector, CollectsByTriggerKindOnEnteringAndLeavingOnce) {
    enum class Change { Enters, Leaves, EntersThenLeaves };
    struct Case {
        const char* name;
        TriggerOnEvent<TestEntity> (*trigger)(const M&);
        Change change;
        bool collected;
    };
    const Case cases[] = {
        {"added, enters", &Added<TestEntity>, Change::Enters, true},
        {"added, leaves", &Added<TestEntity>, Change::Leaves, false},
        {"added, enters then leaves", &Added<TestEntity>, Change::EntersThenLeaves, true},
        {"removed, enters", &Removed<TestEntity>, Change::Enters, false},
        {"removed, leaves", &Removed<TestEntity>, Change::Leaves, true},
        {"removed, enters then leaves", &Removed<TestEntity>, Change::EntersThenLeaves, true},
        {"added or removed, enters", &AddedOrRemoved<TestEntity>, Change::Enters, true},
        {"added or removed, leaves", &AddedOrRemoved<TestEntity>, Change::Leaves, true},
        {"added or removed, enters then leaves", &AddedOrRemoved<TestEntity>, Change::EntersThenLeaves, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world(1, 0);
        TestEntity* e = world.Create();
        // For a pure leave the entity joins before the collector exists, so that the entry goes
        // unheard and the removal is the only event.
        if (c.change == Change::Leaves) TestWorld::AddValue(*e, 0, 1);
        auto collector = CreateCollector(*world.context, c.trigger(M::AllOf({0})));
        if (c.change != Change::Leaves) TestWorld::AddValue(*e, 0, 1);
        if (c.change != Change::Enters) e->RemoveNonFlagComponent(0);
        EXPECT_EQ(collector->count(), c.collected ? 1 : 0);
        EXPECT_EQ(collector->collectedEntities().Contains(e), c.collected);
    }
}

// An entity already in the group is not announced on registering, though it can be reached through
// action.group. One later entry and one exit raise each counter to 1.
TEST(MorvelExtension, GroupActionsHearOnlyLaterChangesAndCanBeUnregistered) {
    TestWorld world(1, 0);
    TestEntity* before = world.Create();
    TestWorld::AddValue(*before, 0, 1);
    int added = 0, removed = 0;
    GroupAction action = MorvelExtension::RegisterGroupAction(
        *world.context, M::AllOf({0}), [&](GroupBase*, Entity*, int, IComponent*) { ++added; },
        [&](GroupBase*, Entity*, int, IComponent*) { ++removed; });
    EXPECT_EQ(added, 0);
    EXPECT_EQ(MorvelExtension::FirstOrDefault(action.group), before);
    TestWorld::AddValue(*world.Create(), 0, 2);
    before->RemoveNonFlagComponent(0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
    // The handlers refer to local counters, so they must not be called once those are gone. After
    // this the third entity no longer raises the count.
    action.Unregister();
    TestWorld::AddValue(*world.Create(), 0, 3);
    EXPECT_EQ(added, 1);
    auto& empty = world.context->GetGroup(M::AnyOf({0}));
    // Destroying members changes the group during the loop, which walks the array taken before the
    // first change.
    for (Entity* e : empty.GetEntities()) e->Destroy();
    EXPECT_EQ(MorvelExtension::FirstOrDefault(empty), nullptr);
    // Null is accepted and simply does nothing the test could observe.
    SystemExtensions::SafeDestroy(nullptr);
}

}  // namespace
}  // namespace bix
