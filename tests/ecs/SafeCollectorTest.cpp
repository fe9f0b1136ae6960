/*
 * Tests collectors whose reader decides when to take over changes. Group events arrive as they
 * happen and mark a collector as changed; MergeEntities then publishes what was gathered, and
 * reading happens from that state. One part covers collectors of many entities, with and without a
 * filter, and a trigger that keeps no entity at all. The other covers collectors that follow a
 * single entity through flag components, and an iterator that joins the validity of several into
 * one answer.
 */
#include "ecs/SafeCollector.h"

#include <gtest/gtest.h>

#include "ecs/SingleEntityCollector.h"
#include "tests/ecs/TestWorld.h"

namespace bix {
namespace {

using testing::TestEntity;
using testing::TestWorld;
using testing::ValueComponent;
using M = Matcher<TestEntity>;
namespace CCE = CollectorContextExtension;

// Adding and replacing announce the entity twice, but the snapshot lists it once. The count falls
// from 3 to 2 on merging, so the snapshot does not retain its entities, and a reader must not
// count on it to keep them from being reused.
TEST(SafeCollector, SnapshotListsEachEntityOnceAndMergeLetsGo) {
    TestWorld world(2, 0);
    auto collector = CCE::CreateSafeCollector(*world.context, M::AllOf({0}));
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 1);
    TestWorld::ReplaceValue(*e, 0, 2);
    EXPECT_TRUE(collector->Changed());
    EXPECT_EQ(e->retainCount(), 3);
    collector->MergeEntities();
    EXPECT_EQ(collector->SafeEntities(), (std::vector<TestEntity*>{e}));
    EXPECT_FALSE(collector->Changed());
    EXPECT_EQ(e->retainCount(), 2);
    // Clearing leaves the snapshot as it was; the next merge replaces it.
    TestEntity* f = world.Create();
    TestWorld::AddValue(*f, 0, 3);
    collector->ClearCollectedEntities();
    EXPECT_EQ(collector->SafeEntities(), (std::vector<TestEntity*>{e}));
    collector->MergeEntities();
    EXPECT_TRUE(collector->SafeEntities().empty());
}

// Gaining component 1 is ignored, since that trigger listens for removal. Entity a is collected
// first, then b on losing component 1; when b gains component 0 it is already in the set. The
// snapshot keeps the order of first collection.
TEST(SafeCollector, ListOfTriggersCollectsIntoOneSet) {
    TestWorld world(2, 0);
    auto collector = CCE::CreateSafeCollector(*world.context, {Added(M::AllOf({0})), Removed(M::AllOf({1}))});
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    TestWorld::AddValue(*b, 1, 0);
    TestWorld::AddValue(*a, 0, 0);
    b->RemoveNonFlagComponent(1);
    TestWorld::AddValue(*b, 0, 0);
    collector->MergeEntities();
    EXPECT_EQ(collector->SafeEntities(), (std::vector<TestEntity*>{a, b}));
}

// Entities that join during the pause stay unheard after activation, so only the last one is
// counted.
TEST(SafeCollector, DeactivatedCollectorReleasesAndHearsNothingUntilActivated) {
    TestWorld world(1, 0);
    auto collector = CCE::CreateSafeCollector(*world.context, M::AllOf({0}));
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 0);
    collector->Deactivate();
    EXPECT_EQ(e->retainCount(), 2);
    EXPECT_FALSE(collector->Changed());
    TestWorld::AddValue(*world.Create(), 0, 0);
    EXPECT_FALSE(collector->Changed());
    collector->Activate();
    TestWorld::AddValue(*world.Create(), 0, 0);
    EXPECT_EQ(collector->count(), 1);
    std::vector<Entity*> buffer;
    // Reads the current members of the group and not the collected set, so all three entities
    // appear, whether heard or not.
    EXPECT_EQ(collector->GetGroupEntities(buffer).size(), 3u);
}

TEST(FilterableSafeCollector, RejectedEntitiesAreNeverRetainedAndBothFactoryFormsAgree) {
    TestWorld world(1, 0);
    // Reads component 0 without a check, which works because both collectors listen for entities
    // entering a group that requires it.
    auto even = [](TestEntity* e) { return static_cast<ValueComponent*>(e->GetNonFlagComponent(0))->value % 2 == 0; };
    auto first = CCE::CreateFilterableSafeCollector(*world.context, M::AllOf({0}), even);
    auto second = CCE::CreateFilterableSafeCollector<TestEntity>(*world.context, even, Added(M::AllOf({0})));
    TestEntity* odd = world.Create();
    TestWorld::AddValue(*odd, 0, 3);
    // The filter is applied as the event arrives and not on merging: a rejected entity neither
    // marks the collector as changed nor gains a hold.
    EXPECT_FALSE(first->Changed());
    EXPECT_FALSE(second->Changed());
    EXPECT_EQ(odd->retainCount(), 2);
    TestEntity* ok = world.Create();
    TestWorld::AddValue(*ok, 0, 4);
    first->MergeEntities();
    second->MergeEntities();
    EXPECT_EQ(first->SafeEntities(), second->SafeEntities());
    EXPECT_EQ(first->SafeEntities(), (std::vector<TestEntity*>{ok}));
}

// Works as a mere signal. The entity's count stays at context and group, and merging resets the
// signal.
TEST(TriggerCollector, RemembersOnlyThatSomethingHappened) {
    TestWorld world(1, 0);
    auto trigger = CCE::CreateTriggerCollector(*world.context, M::AllOf({0}));
    EXPECT_FALSE(trigger->Changed());
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 0);
    EXPECT_TRUE(trigger->Changed());
    EXPECT_EQ(e->retainCount(), 2);  // holds no entity
    trigger->MergeEntities();
    EXPECT_FALSE(trigger->Changed());
}

// --- single-entity collectors ----------------------------------------------------------------

struct FlagWorld {
    TestWorld world{0, 3};
    TestEntity* holder = nullptr;
    // Creates the holder on first use and puts every flag on that one entity. Callers alternate on
    // and off for a flag, beginning with on; switching off goes through a null replacement, which
    // removes the component.
    void Set(int flag, bool on) {
        if (!holder) holder = world.Create();
        if (on)
            holder->AddComponent(flag, nullptr);
        else
            holder->ReplaceComponent(flag, nullptr);
    }
    // The collector listens from this call on, so whether a flag is set before or after it changes
    // what the collector reports.
    std::unique_ptr<SingleEntityCollector<TestEntity>> Watch(GroupEvent event, int flag = 0) {
        return CCE::CreateSingleEntityCollector(*world.context, TriggerOnEvent<TestEntity>{M::AllOf({flag}), event});
    }
};

// Validity follows the entity in both directions: it becomes true on entering, and on leaving it
// turns false and the entity is dropped.
TEST(SingleEntityCollector, AddedTriggerValidWhileTheEntityIsThere) {
    FlagWorld f;
    auto c = f.Watch(GroupEvent::Added);
    EXPECT_FALSE(c->IsValid());
    EXPECT_TRUE(c->Changed());  // a new collector starts changed
    c->MergeEntities();
    f.Set(0, true);
    EXPECT_TRUE(c->IsValid());
    EXPECT_TRUE(c->Changed());
    EXPECT_EQ(c->SingleEntity(), f.holder);
    f.Set(0, false);
    EXPECT_FALSE(c->IsValid());
    EXPECT_FALSE(c->hasEntity());
}

// With a removed trigger, absence is the valid state, so the collector is valid before anything
// has happened and invalid while the flag is set.
TEST(SingleEntityCollector, RemovedTriggerIsInverted) {
    FlagWorld f;
    auto c = f.Watch(GroupEvent::Removed);
    EXPECT_TRUE(c->IsValid());
    c->MergeEntities();
    f.Set(0, true);
    EXPECT_FALSE(c->IsValid());
    EXPECT_TRUE(c->Changed());
    f.Set(0, false);
    EXPECT_TRUE(c->IsValid());
}

// Construction does not look at existing members. The collector starts as if the group were empty
// and only an entry event corrects that, for which the entity has to leave first.
TEST(SingleEntityCollector, BuiltWhileTheEntityExistsItReportsTheOppositeUntilItLeavesAndEnters) {
    FlagWorld f;
    f.Set(0, true);
    auto c = f.Watch(GroupEvent::Added);
    EXPECT_FALSE(c->IsValid());
    f.Set(0, false);
    f.Set(0, true);
    EXPECT_TRUE(c->IsValid());
}

// Either event makes it valid and nothing afterwards takes that back. Unlike an added trigger, it
// still gives the entity after that has left the group.
TEST(SingleEntityCollector, AddedOrRemovedIsValidFromTheFirstChangeOn) {
    FlagWorld f;
    auto c = f.Watch(GroupEvent::AddedOrRemoved);
    EXPECT_FALSE(c->IsValid());
    f.Set(0, true);
    f.Set(0, false);
    EXPECT_TRUE(c->IsValid());
    EXPECT_EQ(c->SingleEntity(), f.holder);
}

// The order of the two events decides the outcome: with the add coming last the collector ends
// valid, whereas the reverse order would leave it invalid.
TEST(SingleEntityCollector, ReplacementRunsRemoveThenAddAndEndsValid) {
    TestWorld world(1, 0);
    auto c = CCE::CreateSingleEntityCollector(*world.context, M::AllOf({0}));
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 1);
    c->MergeEntities();
    TestWorld::ReplaceValue(*e, 0, 2);
    EXPECT_TRUE(c->IsValid());
    EXPECT_TRUE(c->Changed());
}

// Listening is bound to lifetime: it starts with creation and ends with destruction, so both calls
// throw.
TEST(SingleEntityCollector, SwitchingItOnOrOffIsAProgrammingError) {
    FlagWorld f;
    auto c = f.Watch(GroupEvent::Added);
    EXPECT_THROW(c->Activate(), std::logic_error);
    EXPECT_THROW(c->Deactivate(), std::logic_error);
}

TEST(SingleEntityCollector, DestroyedCollectorNoLongerListens) {
    FlagWorld f;
    GroupBase& g = f.world.context->GetGroup(M::AllOf({0}));
    f.Watch(GroupEvent::Added).reset();
    f.Watch(GroupEvent::AddedOrRemoved).reset();
    EXPECT_TRUE(g.OnEntityAdded.empty());
    EXPECT_TRUE(g.OnEntityRemoved.empty());
    f.Set(0, true);  // would reach freed collectors otherwise
}

// joins[i] links valid[i] with the entry after it, so the last join has no effect. Both vectors
// need the same length, because the loop reads one join per entry.
struct FoldCase {
    const char* name;
    std::vector<bool> valid;
    std::vector<LogicalCondition> joins;
    bool expected;
};

// There is no precedence of And over Or. For true Or false And false, folding from the left gives
// (true or false) and false, which is false; binding And first would give true.
TEST(SingleEntityCollectorArrayIterator, FoldsStrictlyLeftToRight) {
    using L = LogicalCondition;
    const FoldCase cases[] = {
        {"(a and b) or c, a false", {false, true, true}, {L::And, L::Or, L::And}, true},
        {"(a or b) and c", {true, false, false}, {L::Or, L::And, L::And}, false},
        {"(a or b) and c, all true", {false, true, true}, {L::Or, L::And, L::And}, true},
        {"a and b", {true, false}, {L::And, L::And}, false},
        {"a or b", {false, true}, {L::Or, L::Or}, true},
        {"last condition unused", {true}, {L::Or}, true},
        {"one invalid", {false}, {L::And}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world(0, 3);
        // Each collector watches its own flag; a Removed trigger is valid at start, Added is not.
        std::vector<std::shared_ptr<ISingleEntityCollector>> collectors;
        // The position also selects the flag, so a case can have at most as many entries as the
        // world has flags, which is three.
        for (std::size_t i = 0; i < c.valid.size(); ++i) {
            auto collector = CCE::CreateSingleEntityCollector(
                *world.context, TriggerOnEvent<TestEntity>{M::AllOf({static_cast<int>(i)}),
                                                           c.valid[i] ? GroupEvent::Removed : GroupEvent::Added});
            collector->Condition(c.joins[i]);
            collectors.push_back(std::move(collector));
        }
        SingleEntityCollectorArrayIterator iterator(collectors);
        iterator.Execute();
        EXPECT_EQ(iterator.IsValid(), c.expected);
        EXPECT_TRUE(iterator.Changed());
    }
}

// Execute adds to the iterator's changed mark and never clears it; the reader does that with
// Changed(false). The next Execute then finds no news, so the first one must have settled the
// collectors' own marks. Setting flag 1 gives false or true, hence valid.
TEST(SingleEntityCollectorArrayIterator, ChangedGathersUntilTheReaderResetsIt) {
    FlagWorld f;
    // Or sets the joining condition and returns the collector, so it can wrap the creation
    // directly. Here it links flag 0 to flag 1.
    auto paused = SingleEntityCollectorExtension::Or(f.Watch(GroupEvent::Added, 0));
    EXPECT_EQ(paused->Condition(), LogicalCondition::Or);
    SingleEntityCollectorArrayIterator iterator({std::move(paused), f.Watch(GroupEvent::Added, 1)});
    iterator.Execute();
    EXPECT_TRUE(iterator.Changed());
    EXPECT_FALSE(iterator.IsValid());
    iterator.Changed(false);
    iterator.Execute();
    EXPECT_FALSE(iterator.Changed());
    f.Set(1, true);
    iterator.Execute();
    EXPECT_TRUE(iterator.Changed());
    EXPECT_TRUE(iterator.IsValid());
    // Without collectors it stays valid and unchanged.
    SingleEntityCollectorArrayIterator none({});
    none.Execute();
    EXPECT_TRUE(none.IsValid());
    EXPECT_FALSE(none.Changed());
}

}  // namespace
}  // namespace bix
