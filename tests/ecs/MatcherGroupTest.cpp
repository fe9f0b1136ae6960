/*
 * Tests matchers, the groups a context builds from them, and the primary index that sits on a
 * group. The matcher construction, equality, hash and text cases work on plain values, while the
 * rest create entities in a TestWorld, change their components, and expect the group and any index
 * on it to follow at once. Retain counts serve as a ledger of holders: one for the context, one
 * for a group the entity is in, one for an index that accepted it. They are compared exactly, so
 * an additional matching group or index in a test's world would shift the expected numbers.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>

#include "ecs/Context.h"
#include "ecs/EntityIndex.h"
#include "ecs/MorvelException.h"
#include "tests/ecs/TestWorld.h"

namespace bix {
namespace {

using testing::NamedOwner;
using testing::TestEntity;
using testing::TestWorld;
using testing::ValueComponent;
using M = Matcher<TestEntity>;
using V = std::vector<int>;
// Gives Matcher a second entity type, so that two matchers with the same indices can differ in
// nothing but their template argument.
class OtherEntity : public Entity {};

// Each list is sorted and freed of duplicates on its own, and indices() is the sorted union of all
// three. In the mixed matcher index 1 stands in both the all-of and the any-of list, yet appears
// once in the union.
TEST(MatcherConstruction, SortsDeduplicatesAndUnitesIndices) {
    const M all = M::AllOf({5, 2, 5});
    EXPECT_EQ(*all.allOfIndices(), (V{2, 5}));
    EXPECT_EQ(all.indices(), (V{2, 5}));
    EXPECT_FALSE(all.anyOfIndices().has_value());
    const M mixed(V{3, 1}, V{4, 1}, V{9});
    EXPECT_EQ(mixed.indices(), (V{1, 3, 4, 9}));
    // An empty list stays present and is not turned into an absent one. The difference has an
    // effect when matching: an any-of over nothing matches no entity, while an absent any-of sets
    // no condition.
    const M empty = M::AnyOf(std::span<const int>());
    EXPECT_TRUE(empty.anyOfIndices().has_value());
    EXPECT_TRUE(empty.anyOfIndices()->empty());
}

// Merging takes one index from each source matcher. The names come from the first source that has
// them, here the second matcher, as the first has none. A name is looked up by component index, so
// 0 and 2 print as A and C, not as A and B.
TEST(MatcherConstruction, FromMatchersTakesTheirSingleIndexAndFirstNames) {
    auto names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"A", "B", "C"});
    M named = M::AllOf({2});
    named.componentNames = names;
    const M plain = M::AllOf({0});
    const M both = M::AllOf({&plain, &named});
    EXPECT_EQ(*both.allOfIndices(), (V{0, 2}));
    EXPECT_EQ(both.componentNames, names);
    EXPECT_EQ(both.ToString(), "AllOf(A, C)");
    const M any = M::AnyOf({&plain});
    EXPECT_EQ(any.componentNames, nullptr);
    const M two = M::AllOf({1, 2});
    // A source with two indices cannot stand for a single one, so the merge throws. FAIL() leaves
    // the test at once when no exception arrives, so a missing throw cannot pass unnoticed.
    try {
        M::AllOf({&plain, &two});
        FAIL();
    } catch (const MatcherException& e) {
        EXPECT_STREQ(e.what(), "matcher.indices.Length must be 1 but was 2");
    }
}

// The entity holds components 0 and 2 out of four. Every list that is present must agree: for
// all-of 0, any-of 1 or 2, none-of 3, component 0 is there, 2 satisfies the any-of and 3 is
// missing, so it matches. Changing none-of to 2 in the shorter case is enough to reject the
// entity.
TEST(MatcherMatches, AllAnyNoneInTurn) {
    TestWorld world(4, 0);
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 0);
    TestWorld::AddValue(*e, 2, 0);
    struct Case {
        M matcher;
        bool matches;
    } cases[] = {
        {M::AllOf({0, 2}), true},
        {M::AllOf({0, 1}), false},
        {M::AnyOf({1, 2}), true},
        {M::AnyOf({1, 3}), false},
        {M::AnyOf(std::span<const int>()), false},
        {M(V{0}, std::nullopt, V{3}), true},
        {M(V{0}, std::nullopt, V{2}), false},
        {M(V{0}, V{1, 2}, V{3}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.matcher.Matches(*e), c.matches) << c.matcher.ToString();
}

// Equality compares the normalised lists, so {3, 1, 3} equals {1, 3}. The kind of list counts as
// well as its content, and so does the difference between an empty list and an absent one, which
// the last pair checks.
TEST(MatcherIdentity, EqualityHashAndText) {
    struct Case {
        M a, b;
        bool equal;
    } cases[] = {
        {M::AllOf({3, 1, 3}), M::AllOf({1, 3}), true},
        {M::AllOf({1}), M::AnyOf({1}), false},
        {M::AllOf({1, 2}), M::AllOf({1}), false},
        {M(V{1}, std::nullopt, V{2}), M(V{1}, std::nullopt, V{2}), true},
        {M(V{1}, std::nullopt, V{2}), M(V{1}, std::nullopt, std::nullopt), false},
        {M(V{}, V{}, std::nullopt), M(V{}, std::nullopt, std::nullopt), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " vs " + c.b.ToString());
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.b.Equals(c.a), c.equal);
        // Only equal pairs are compared by hash, because unequal matchers are allowed to collide.
        if (c.equal) {
            EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
        }
    }
    // Matchers of another entity type are never equal.
    const Matcher<OtherEntity> other = Matcher<OtherEntity>::AllOf({1, 3});
    EXPECT_FALSE(M::AllOf({1, 3}).Equals(other));
}

// Rebuilds the hash by hand. Each index is multiplied and folded in with XOR, then the length of
// its list with another multiplier: all-of {2, 5} gives 2*3, 5*3 and the length 2*53. Any-of uses
// 307 and 367, none-of 647 and 683. The work is done unsigned and cast to signed at the end. With
// all lists absent nothing is folded in, so the seed itself remains.
TEST(MatcherIdentity, HashFoldsEachArrayWithItsMultipliers) {
    const M m(V{2, 5}, V{7}, V{1});
    std::uint32_t h = static_cast<std::uint32_t>(m.matcherClass().seed);
    h ^= 2u * 3u;
    h ^= 5u * 3u;
    h ^= 2u * 53u;
    h ^= 7u * 307u;
    h ^= 1u * 367u;
    h ^= 1u * 647u;
    h ^= 1u * 683u;
    EXPECT_EQ(m.GetHashCode(), static_cast<std::int32_t>(h));
    const M noArrays(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(noArrays.GetHashCode(), m.matcherClass().seed);
}

// Parts appear in the fixed order all-of, any-of, none-of. An absent list leaves neither text nor
// a leading dot, and the indices print in sorted order, whatever order they were given in.
TEST(MatcherIdentity, TextForms) {
    EXPECT_EQ(M::AllOf({5, 2}).ToString(), "AllOf(2, 5)");
    EXPECT_EQ(M::AnyOf({4}).ToString(), "AnyOf(4)");
    EXPECT_EQ(M(V{1}, V{2, 3}, V{4}).ToString(), "AllOf(1).AnyOf(2, 3).NoneOf(4)");
    EXPECT_EQ(M(std::nullopt, V{2}, V{4}).ToString(), "AnyOf(2).NoneOf(4)");
}

// The three outcomes by member count: null for none, the entity for one, an exception for two. The
// failing call only reads, so the group still has both members afterwards.
TEST(GroupSingleEntity, NoneOneCachedOrFailure) {
    TestWorld world(1, 0);
    Group<TestEntity>& g = world.context->GetGroup(M::AllOf({0}));
    EXPECT_EQ(g.GetSingleEntity(), nullptr);
    TestEntity* a = world.Create();
    TestWorld::AddValue(*a, 0, 1);
    EXPECT_EQ(g.GetSingleEntity(), a);
    // Asked again with no change in between, so that an answer remembered from the first call is
    // covered too.
    EXPECT_EQ(g.GetSingleEntity(), a);
    TestWorld::AddValue(*world.Create(), 0, 2);
    try {
        g.GetSingleEntity();
        FAIL();
    } catch (const GroupSingleEntityException& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot get the single entity from Group(AllOf(0))!\nGroup contains 2 "
                     "entities:\nEntity_0(Value(1))\nEntity_1(Value(2))");
    }
    EXPECT_EQ(g.count(), 2);
}

// Three ways to read the members must give the same entities in the order they joined.
TEST(GroupEntities, ArrayBufferAndWalkAgree) {
    TestWorld world(1, 0);
    Group<TestEntity>& g = world.context->GetGroup(M::AllOf({0}));
    std::vector<TestEntity*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(world.Create());
        TestWorld::AddValue(*made.back(), 0, i);
    }
    // While membership is unchanged, repeated calls hand out the same array. Once a member leaves,
    // the next call returns a different one, so a caller must not treat an array it kept as
    // current.
    auto array = g.GetEntities();
    EXPECT_TRUE(array.SameArray(g.GetEntities()));
    EXPECT_EQ(std::vector<TestEntity*>(array.begin(), array.end()), made);
    // Starts with a stale null entry, which must be gone from the result: the buffer is refilled,
    // not appended to.
    std::vector<TestEntity*> buffer{nullptr};
    EXPECT_EQ(g.GetEntities(buffer), made);
    std::vector<Entity*> walked(g.begin(), g.end());
    EXPECT_EQ(walked, (std::vector<Entity*>(made.begin(), made.end())));
    made[1]->RemoveNonFlagComponent(0);
    EXPECT_FALSE(array.SameArray(g.GetEntities()));
    EXPECT_EQ(g.GetEntities().size(), 2u);
    EXPECT_EQ(g.ToString(), "Group(AllOf(0))");
}

// Membership follows the matcher through random changes, for matchers of every shape: all-of sets
// over one, two and three presence words, data and flag words, any-of, none-of and their mixes.
TEST(GroupMembership, FollowsTheMatcherUnderRandomChurn) {
    // The sizes are picked by word limits of 32 bits: 70 data components need words for 0 to 31,
    // 32 to 63 and 64 to 69, so {3, 40, 68} touches all three. Of the 40 flags, number 2 lies in
    // the first slot and number 35 in the second.
    constexpr int data = 70;   // three data words
    constexpr int flags = 40;  // two flag slots
    TestWorld world(data, flags, /*safeCounters=*/false);
    const std::vector<M> matchers = {
        M::AllOf({3}),
        M::AllOf({3, 40}),
        M::AllOf({3, data + 1}),
        M::AllOf({3, 40, 68}),
        M::AllOf({data + 2, data + 35}),
        M::AnyOf({3, data + 1}),
        M(V{3}, std::nullopt, V{data + 1}),
        M(std::nullopt, V{40, 68}, V{5}),
        M(V{3, 40}, V{data + 2, 68}, std::nullopt),
    };
    // Position g in this list belongs to position g in matchers, which the checks below rely on.
    // The groups exist before any entity, so their membership arises purely from changes.
    std::vector<GroupBase*> groups;
    for (const M& m : matchers) groups.push_back(&world.context->GetGroup(m));
    // Exactly the indices named by the matchers above. A new matcher with another index needs it
    // added here, or that component would never change.
    const int watched[] = {3, 5, 40, 68, data + 1, data + 2, data + 35};
    std::vector<TestEntity*> alive;
    // The fixed seed, used without a distribution, yields the same sequence on each run, so the
    // step printed by a failure can be reached again.
    std::mt19937 random(11);
    for (int step = 0; step < 4000; ++step) {
        // Out of 100 rolls about 5 create an entity, 4 destroy one and 91 toggle a component. The
        // empty check comes first, since the other branches take a remainder by alive.size().
        const unsigned roll = random() % 100;
        if (alive.empty() || roll < 5) {
            alive.push_back(world.Create());
        } else if (roll < 9) {
            const auto at = random() % alive.size();
            alive[at]->Destroy();
            // The pointer must leave the list right away: a later Create may return the same
            // object, which would then be listed twice.
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            TestEntity* e = alive[random() % alive.size()];
            const int index = watched[random() % std::size(watched)];
            if (e->HasComponent(index))
                e->ReplaceComponent(index, nullptr);
            else if (index < data)
                TestWorld::AddValue(*e, index, step);
            else
                e->AddComponent(index, nullptr);
        }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // Counting members among the living and comparing with count() exposes a destroyed
            // entity still held by the group, which the check per entity cannot see.
            int members = 0;
            for (TestEntity* e : alive) {
                ASSERT_EQ(groups[g]->ContainsEntity(e), matchers[g].Matches(*e))
                    << "step " << step << ", " << matchers[g].ToString() << ", " << e->ToString();
                members += groups[g]->ContainsEntity(e) ? 1 : 0;
            }
            ASSERT_EQ(groups[g]->count(), members) << "step " << step << ", " << matchers[g].ToString();
        }
    }
}

// --- primary index ------------------------------------------------------------------------------

struct IndexFixture {
    // Must stay above group, because members are initialised in declaration order and group is
    // obtained from this world.
    TestWorld world{2, 0};
    Group<TestEntity>& group = world.context->GetGroup(M::AllOf({0}));
    // Prefers the component passed in over the one on the entity. When 20 is replaced by 21, the
    // old entry can only be found through the departing component's 20. With a null component it
    // reads component 0, which the entity must then hold.
    static int Key(TestEntity* e, IComponent* c) {
        return static_cast<ValueComponent*>(c ? c : e->GetNonFlagComponent(0))->value;
    }
    std::unique_ptr<PrimaryEntityIndex<TestEntity, int>> Make() {
        return std::make_unique<PrimaryEntityIndex<TestEntity, int>>("Key", group, &Key);
    }
};

// The first entity has its key before the index is built and the second gets one afterwards, so
// both the initial scan and the later events are covered.
TEST(PrimaryIndex, IndexesExistingMembersAndFollowsChanges) {
    IndexFixture f;
    TestEntity* a = f.world.Create();
    TestWorld::AddValue(*a, 0, 10);
    auto index = f.Make();
    EXPECT_EQ(index->GetEntity(10), a);
    EXPECT_EQ(a->retainCount(), 3);  // context, group, index
    TestEntity* b = f.world.Create();
    TestWorld::AddValue(*b, 0, 20);
    EXPECT_EQ(index->GetEntity(20), b);
    // A replaced key moves: removed under the old key, then added under the new one.
    TestWorld::ReplaceValue(*b, 0, 21);
    EXPECT_EQ(index->GetEntity(20), nullptr);
    EXPECT_EQ(index->GetEntity(21), b);
    // Removing the key component unindexes by the departing component's key.
    b->RemoveNonFlagComponent(0);
    EXPECT_EQ(index->GetEntity(21), nullptr);
    EXPECT_EQ(b->retainCount(), 1);
    EXPECT_EQ(index->ToString(), "PrimaryEntityIndex(Key)");
    index.reset();  // destroying deactivates and releases
    EXPECT_EQ(a->retainCount(), 2);
}

TEST(PrimaryIndex, TextKeys) {
    TestWorld world(1, 0);
    GroupBase& group = world.context->GetGroup(M::AllOf({0}));
    PrimaryEntityIndex<TestEntity, std::string> index("Label", group, [](TestEntity* e, IComponent* c) {
        return static_cast<ValueComponent*>(c ? c : e->GetNonFlagComponent(0))->label;
    });
    TestEntity* e = world.Create();
    auto* c = e->CreateNonFlagComponent<ValueComponent>(0, testing::kValueType);
    // The key has to be set before the component is added, because adding it makes the index read
    // the key.
    c->label = "hero";
    e->AddNonFlagComponent(0, c);
    EXPECT_EQ(index.GetEntity(std::string("hero")), e);
    // A prefix of the stored key must not be found.
    EXPECT_EQ(index.GetEntity(std::string("her")), nullptr);
}

// The index refuses a second entity for a taken key, and its exception reaches the caller of
// AddValue. The index must also recognise, when the refused entity later loses key 5, that the
// entry belongs to another entity.
TEST(PrimaryIndex, DuplicateKeyFailsAndKeepsTheFirstAndLaterRemovalOfTheRefusedIsHarmless) {
    IndexFixture f;
    auto index = f.Make();
    TestEntity* first = f.world.Create();
    TestWorld::AddValue(*first, 0, 5);
    TestEntity* second = f.world.Create();
    try {
        TestWorld::AddValue(*second, 0, 5);
        FAIL();
    } catch (const EntityIndexException& e) {
        EXPECT_STREQ(e.what(), "Entity for key '5' already exists!\nOnly one entity for a primary key is allowed.");
    }
    // The change itself stays made, on the entity and in its group.
    EXPECT_TRUE(second->HasComponent(0));
    EXPECT_TRUE(f.group.ContainsEntity(second));
    EXPECT_EQ(index->GetEntity(5), first);
    EXPECT_EQ(second->retainCount(), 2);  // context and group, not the index
    // Losing the key later neither unindexes the holder nor releases what the index never held.
    second->RemoveNonFlagComponent(0);
    EXPECT_EQ(index->GetEntity(5), first);
    EXPECT_EQ(second->retainCount(), 1);
    EXPECT_EQ(first->retainCount(), 3);
    second->Destroy();
    EXPECT_EQ(f.world.Create(), second);  // reusable, with a sound count
}

// Repeats the refusal with safeCounters off. The second entity goes from 1 to 2 on joining the
// group and back to 1 on leaving it; a release by the index, which never retained it, would make
// it 0.
TEST(PrimaryIndex, RefusedEntityUnderCountingOnlyCountersStaysSound) {
    TestWorld world(1, 0, /*safeCounters=*/false);
    GroupBase& group = world.context->GetGroup(M::AllOf({0}));
    PrimaryEntityIndex<TestEntity, int> index("Key", group, &IndexFixture::Key);
    TestEntity* first = world.Create();
    TestWorld::AddValue(*first, 0, 1);
    TestEntity* second = world.Create();
    EXPECT_THROW(TestWorld::AddValue(*second, 0, 1), EntityIndexException);
    second->RemoveNonFlagComponent(0);
    EXPECT_EQ(second->retainCount(), 1);
    EXPECT_EQ(index.GetEntity(1), first);
    // The routing list went back to its pool: later changes still reach every group.
    GroupBase& other = world.context->GetGroup(M::AnyOf({0}));
    TestWorld::AddValue(*world.Create(), 0, 2);
    EXPECT_EQ(other.count(), 2);
    EXPECT_NE(index.GetEntity(2), nullptr);
}

}  // namespace
}  // namespace bix
