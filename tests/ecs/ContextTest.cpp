/*
 * Drives a real context through the life of its entities and checks what callers can observe:
 * creation indices, retain counts, group membership, event order and copied components.
 * TestWorld(d, f) sets up d data components at indices 0 to d-1, followed by f flags, so in
 * TestWorld(3, 2) the flags are 3 and 4. A created entity carries one retain from its context,
 * Destroy gives that up, and the object becomes reusable once the count reaches 0. Component
 * changes on an entity travel through the context to the groups, and from there to subscribers and
 * indices. Several tests depend on that order, so groups are requested and handlers attached
 * before the change they watch.
 */
#include "ecs/Context.h"

#include <gtest/gtest.h>

#include "ecs/ContextExtension.h"
#include "ecs/EntityIndex.h"
#include "ecs/MorvelException.h"
#include "tests/ecs/TestWorld.h"

namespace bix {
namespace {

using testing::kValueType;
using testing::NamedOwner;
using testing::TestEntity;
using testing::TestWorld;
using testing::ValueComponent;
using M = Matcher<TestEntity>;

// The object and the creation index have separate lifetimes. Three creations use up 0, 1 and 2;
// destroying b frees its object but not its number, so the next entity is the same pointer under
// index 3.
TEST(ContextCreation, FreshIndicesThenReuseOfTheSameObjectWithTheNextIndex) {
    TestWorld world(2, 1);
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    TestEntity* c = world.Create();
    EXPECT_EQ(a->creationIndex(), 0);
    EXPECT_EQ(b->creationIndex(), 1);
    EXPECT_EQ(c->creationIndex(), 2);
    EXPECT_EQ(a->retainCount(), 1);  // the context owns its alive entities
    TestWorld::AddValue(*b, 0, 1);
    // Makes the text once while b is still entity 1 and has a component, so that a cached text
    // surviving destruction would show up in the last expectation.
    b->ToString();
    b->Destroy();
    TestEntity* reused = world.Create();
    EXPECT_EQ(reused, b);
    EXPECT_EQ(reused->creationIndex(), 3);
    EXPECT_TRUE(reused->isEnabled());
    // The text made before reuse does not carry the old creation index along.
    EXPECT_EQ(reused->ToString(), "Entity_3()");
}

// Counting-only counters kept inside the entities: each entity still has a counter object of its
// own when asked for one, and the count carries over to it.
TEST(ContextCreation, InlineCountersCountAndBecomeObjectsWhenAskedFor) {
    TestWorld world(1, 0, /*safeCounters=*/false);
    // The world only lends its component info here. The context under test is this second one,
    // with one component, creation indices from 0 and the counting-only factory.
    Context<TestEntity> context(1, {}, 0, world.info, ContextBase::AercFactory::Unsafe());
    TestEntity* e = context.CreateEntity();
    const NamedOwner owner("owner");
    e->Retain(&owner);
    // One retain from the context plus one from the owner.
    EXPECT_EQ(e->retainCount(), 2);
    EXPECT_EQ(e->ownerCheckingCounter(), nullptr);
    // Asking for the counter must not restart the count: the object reports the 2 already held. A
    // second request gives the same object, so a reference to it stays meaningful.
    IAERC& counter = e->aerc();
    EXPECT_NE(dynamic_cast<UnsafeAERC*>(&counter), nullptr);
    EXPECT_EQ(counter.retainCount(), 2);
    EXPECT_EQ(&e->aerc(), &counter);
    TestEntity* other = context.CreateEntity();
    EXPECT_NE(&other->aerc(), &counter);
    e->Destroy();  // retained by the owner: waits
    // Read through the reference taken before Destroy, which shows that later retains and releases
    // go to the counter object. The context's share is gone and the owner's remains, 2 - 1 = 1.
    EXPECT_EQ(counter.retainCount(), 1);
    e->Release(&owner);
    EXPECT_EQ(context.CreateEntity(), e);  // released to 0: reused
    EXPECT_EQ(e->retainCount(), 1);
}

// Entity objects and their component pages come in blocks of 1024: entities on both sides of a
// block boundary keep their own components, through destruction and reuse.
TEST(ContextCreation, ManyEntitiesKeepTheirOwnComponentsAcrossBlocks) {
    // With 2500 entities, two block boundaries are crossed, at 1024 and 2048. Even positions get
    // component 0 and odd ones component 1, each holding its own position as value, so a mixed-up
    // page shows as a wrong index or value.
    TestWorld world(2, 1, /*safeCounters=*/false);
    GroupBase& group = world.context->GetGroup(M::AllOf({1}));
    std::vector<TestEntity*> entities;
    for (int i = 0; i < 2500; ++i) {
        entities.push_back(world.Create());
        TestWorld::AddValue(*entities.back(), i % 2, i);
    }
    // Every third entity is destroyed before any is made again, so the second loop draws on a
    // large stock of released objects. A position may then get an object that last held the other
    // component, which is why the absence of the other index is checked too.
    for (int i = 0; i < 2500; i += 3) entities[static_cast<std::size_t>(i)]->Destroy();
    for (int i = 0; i < 2500; i += 3) {
        TestEntity* e = world.Create();
        TestWorld::AddValue(*e, i % 2, -i);
        entities[static_cast<std::size_t>(i)] = e;
    }
    int odd = 0;
    for (int i = 0; i < 2500; ++i) {
        TestEntity* e = entities[static_cast<std::size_t>(i)];
        const int index = i % 2;
        ASSERT_TRUE(e->HasComponent(index)) << i;
        ASSERT_FALSE(e->HasComponent(1 - index)) << i;
        // Refilled positions hold the negated number and untouched ones the original: position 3
        // expects -3, position 4 expects 4.
        EXPECT_EQ(static_cast<ValueComponent*>(e->GetComponent(index))->value, i % 3 == 0 ? -i : i) << i;
        odd += index;
    }
    // The group watches component 1, so it must have followed every destruction and refill and end
    // with the 1250 odd positions.
    EXPECT_EQ(group.count(), odd);
}

TEST(ContextCreation, CreatedEventRunsAfterTheContextsOwnSubscriptions) {
    TestWorld world(1, 0);
    GroupBase& group = world.context->GetGroup(M::AllOf({0}));
    // Starts at -1 so that a handler that never ran can be told from one that ran but saw an empty
    // group, which would leave 0.
    int inGroup = -1;
    world.context->OnEntityCreated.Add([&](ContextBase*, Entity* e) {
        // Adding a component inside the created event reaches the group only if the context has
        // already hooked itself up to the entity. The count is read right after, still inside the
        // handler, so a late hookup could not hide.
        TestWorld::AddValue(*e, 0, 1);
        inGroup = group.count();
    });
    world.Create();
    EXPECT_EQ(inGroup, 1);
}

TEST(ContextCreation, ContextInfoMustNameEveryComponent) {
    // Two names for a context of three components. The constructor must refuse the mismatch, and
    // the message lists the names it did get, one per line.
    auto info =
        std::make_shared<ContextInfo>("Bad", std::vector<std::string>{"A", "B"}, std::vector<const ComponentType*>{});
    try {
        Context<TestEntity> context(3, {}, 0, info, nullptr);
        FAIL();
    } catch (const ContextInfoException& e) {
        EXPECT_STREQ(e.what(), "Invalid ContextInfo for 'Bad'!\nExpected 3 componentName(s) but got 2:\nA\nB");
    }
    // A null info is allowed: the context makes up a name and one "Index n" entry per component.
    // The third argument is the first creation index, hence 5 below.
    Context<TestEntity> unnamed(2, {}, 5, nullptr, nullptr);
    EXPECT_EQ(unnamed.ToString(), "Unnamed Context");
    EXPECT_EQ(unnamed.contextInfo().componentNames, (std::vector<std::string>{"Index 0", "Index 1"}));
    EXPECT_EQ(unnamed.CreateEntity()->creationIndex(), 5);
}

TEST(ContextDestroy, RetainedEntityWaitsUntilItsLastOwnerReleasesIt) {
    TestWorld world(1, 0);
    NamedOwner holder("holder");
    TestEntity* e = world.Create();
    e->Retain(&holder);
    e->Destroy();
    EXPECT_FALSE(e->isEnabled());
    // Destroy disables the entity at once, but the holder's retain keeps the object out of reuse,
    // so the next creation has to return a different one. Releasing the last retain is what hands
    // it back.
    EXPECT_EQ(e->retainCount(), 1);
    TestEntity* other = world.Create();
    EXPECT_NE(other, e);
    e->Release(&holder);
    EXPECT_EQ(world.Create(), e);
}

TEST(ContextDestroy, ReleasingAnAliveEntityToZeroFails) {
    TestWorld world(1, 0);
    TestEntity* e = world.Create();
    try {
        // The context's retain is the only one, so releasing it in the context's name takes an
        // enabled entity to 0. That is refused with an exception instead of letting the object be
        // reused while alive.
        e->Release(world.context.get());
        FAIL();
    } catch (const EntityIsNotDestroyedException& ex) {
        EXPECT_STREQ(ex.what(),
                     "Cannot release Entity_0()!\nEntity is not destroyed yet!\nDid you manually call "
                     "entity.Release(context) yourself? If so, please don't :)");
    }
}

TEST(ContextDestroy, DestroyAllKeepsEarlierDestructionsAndNamesTheRetainedOnes) {
    TestWorld world(1, 0);
    NamedOwner holder("holder");
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    TestEntity* c = world.Create();
    b->Retain(&holder);
    try {
        // The exception comes after the walk, not in place of it: a, b and c are all disabled and
        // the entity list is empty although the call throws. Only b is named, with its creation
        // index and its owner.
        world.context->DestroyAllEntities();
        FAIL();
    } catch (const ContextStillHasRetainedEntitiesException& ex) {
        EXPECT_STREQ(ex.what(),
                     "'Test' detected retained entities although all entities got destroyed!\n"
                     "Did you release all entities? Try calling systems.DeactivateReactiveSystems()before calling "
                     "context.DestroyAllEntities() to avoid memory leaks.Do not forget to activate them back when "
                     "needed.\nEntity_1() - holder");
    }
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(world.context->GetEntities().empty());
}

TEST(ContextDestroy, DestroyAllAlsoDestroysEntitiesMadeDuringTheWalk) {
    TestWorld world(1, 0);
    GroupBase& group = world.context->GetGroup(M::AllOf({0}));
    TestWorld::AddValue(*world.Create(), 0, 1);
    // Limits the handler to one new entity. Without it each destruction would create another, and
    // a walk that also takes in new entities would have no end.
    bool made = false;
    world.context->OnEntityDestroyed.Add([&](ContextBase* ctx, Entity*) {
        if (!made) {
            made = true;
            TestWorld::AddValue(*ctx->CreateEntity(), 0, 2);
        }
    });
    // The entity born in the handler was not there when the walk began, yet it must be gone from
    // both the context and the group afterwards.
    world.context->DestroyAllEntities();
    EXPECT_TRUE(world.context->GetEntities().empty());
    EXPECT_EQ(group.count(), 0);
}

TEST(ContextDestroy, ResetLeavesItEmptyWithTheNextIndexZero) {
    TestWorld world(1, 0);
    world.Create();
    world.Create();
    // Besides destroying both entities, Reset rewinds the counter; without that the next index
    // would be 2.
    world.context->Reset();
    EXPECT_TRUE(world.context->GetEntities().empty());
    EXPECT_EQ(world.Create()->creationIndex(), 0);
}

TEST(ContextEntities, ArrayIsCachedAndCopiesLeaveTheTailAlone) {
    TestWorld world(1, 0);
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    TestEntity* c = world.Create();
    auto first = world.context->GetEntities();
    // With no creation or destruction in between, two calls share one array.
    EXPECT_TRUE(first.SameArray(world.context->GetEntities()));
    std::vector<TestEntity*> array(100, nullptr);
    TestEntity sentinel;
    // Marks the first position past the three entities. The copy returns 3 and must not write
    // here, so callers have to use the returned count and not look for a null terminator.
    array[3] = &sentinel;
    EXPECT_EQ(world.context->GetEntities(std::span<TestEntity*>(array)), 3);
    EXPECT_EQ(array[0], a);
    EXPECT_EQ(array[2], c);
    EXPECT_EQ(array[3], &sentinel);
    std::vector<TestEntity*> shortArray(2, nullptr);
    // The size is checked before anything is written: two places for three entities throws and
    // leaves the span as it was.
    EXPECT_THROW(world.context->GetEntities(std::span<TestEntity*>(shortArray)), std::invalid_argument);
    EXPECT_EQ(shortArray[0], nullptr);
    std::vector<TestEntity*> list{&sentinel};
    // A vector is overwritten, not appended to: the sentinel it came with is gone from the result.
    EXPECT_EQ(world.context->GetEntities(list), (std::vector<TestEntity*>{a, b, c}));
    // The walker's array survives the destruction it causes.
    for (TestEntity* e : first) e->Destroy();
    EXPECT_EQ(first.size(), 3u);
    EXPECT_TRUE(world.context->GetEntities().empty());
}

TEST(ContextEntities, SetOrderTakesTheMostRecentlyVacatedSlot) {
    TestWorld world(1, 0);
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    TestEntity* c = world.Create();
    NamedOwner holder("h");
    b->Retain(&holder);  // keep b from being reused
    a->Retain(&holder);
    // Slots are 0, 1 and 2 for a, b and c. Destroying b and then a vacates 1 and then 0, and the
    // last one vacated is filled first, so d lands in 0 and e in 1, giving d, e, c.
    b->Destroy();
    a->Destroy();
    TestEntity* d = world.Create();  // slot of a (vacated last)
    TestEntity* e = world.Create();  // slot of b
    auto all = world.context->GetEntities();
    EXPECT_EQ(std::vector<TestEntity*>(all.begin(), all.end()), (std::vector<TestEntity*>{d, e, c}));
}

TEST(ContextGroups, EqualMatchersShareOneGroupAndItStartsFilledSilently) {
    TestWorld world(3, 0);
    TestEntity* a = world.Create();
    TestWorld::AddValue(*a, 1, 1);
    world.Create();
    int created = 0;
    world.context->OnGroupCreated.Add([&](ContextBase*, GroupBase*) { ++created; });
    // The repeated index collapses, so this matcher equals AllOf({1}) and the later request finds
    // the same group without a second created event. The entity that already has component 1 is a
    // member from the start.
    Group<TestEntity>& g1 = world.context->GetGroup(M::AllOf({1, 1}));
    int told = 0;
    g1.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { ++told; });
    Group<TestEntity>& g2 = world.context->GetGroup(M::AllOf({1}));
    EXPECT_EQ(&g1, &g2);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(g1.count(), 1);
    EXPECT_EQ(g1.GetSingleEntity(), a);
    EXPECT_EQ(told, 0);
    // Three components means valid indices 0 to 2, so 3 is rejected when the group is requested.
    EXPECT_THROW(world.context->GetGroup(M::AllOf({3})), std::out_of_range);
}

TEST(ContextGroups, AllGroupsSettleBeforeAnySubscriberInCreationOrder) {
    TestWorld world(3, 1);
    GroupBase& g0 = world.context->GetGroup(M::AllOf({0}));
    GroupBase& g1 = world.context->GetGroup(M::AnyOf({0, 1}));
    GroupBase& g2 = world.context->GetGroup(M::AllOf({0, 3}));
    std::vector<std::string> log;
    auto watch = [&](GroupBase& g, const std::string& name) {
        g.OnEntityAdded.Add([&, name](GroupBase*, Entity*, int, IComponent*) {
            log.push_back(name + "+ counts " + std::to_string(g0.count()) + std::to_string(g1.count()) +
                          std::to_string(g2.count()));
        });
        g.OnEntityRemoved.Add([&, name](GroupBase*, Entity* e, int, IComponent*) {
            log.push_back(name + "- counts " + std::to_string(g0.count()) + std::to_string(g1.count()) +
                          std::to_string(g2.count()) + " rc " + std::to_string(e->retainCount()));
        });
    };
    // Subscribed in a different order from the groups' creation, so the g0, g1, g2 order in the
    // log can only come from the groups themselves.
    watch(g2, "g2");
    watch(g0, "g0");
    watch(g1, "g1");
    TestEntity* e = world.Create();
    // Index 3 is the flag, which is added with a null component. Alone it matches none of the
    // three groups; the value at index 0 then brings the entity into all of them in a single
    // change.
    e->AddComponent(3, nullptr);
    TestWorld::AddValue(*e, 0, 1);
    e->RemoveNonFlagComponent(0);
    const std::vector<std::string> expected = {
        "g0+ counts 111",
        "g1+ counts 111",
        "g2+ counts 111",
        // The groups have already let go of the entity when their subscribers hear of it.
        "g0- counts 000 rc 1",
        "g1- counts 000 rc 1",
        "g2- counts 000 rc 1",
    };
    EXPECT_EQ(log, expected);
}

// The subscribers of every group are taken when the group settles: a subscription made by an
// earlier group's subscriber reaches the next change only, whether the later group had
// subscribers at that moment or none.
TEST(ContextGroups, SubscriptionsMadeWhileAChangeIsRoutedHearTheNextChangeOnly) {
    for (bool laterHasSubscriber : {true, false}) {
        SCOPED_TRACE(laterHasSubscriber ? "later group watched" : "later group unwatched");
        TestWorld world(2, 0);
        GroupBase& first = world.context->GetGroup(M::AllOf({0}));
        GroupBase& later = world.context->GetGroup(M::AnyOf({0, 1}));
        std::vector<std::string> log;
        if (laterHasSubscriber)
            later.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { log.push_back("later"); });
        bool subscribed = false;
        first.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) {
            log.push_back("first");
            // Keeps the later additions from subscribing again, so "new" appears at most once per
            // change.
            if (subscribed) return;
            subscribed = true;
            later.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { log.push_back("new"); });
        });
        TestEntity* e = world.Create();
        TestWorld::AddValue(*e, 0, 1);
        // Takes the entity out of both groups so that the next AddValue is an addition again and
        // not a replacement.
        e->RemoveNonFlagComponent(0);
        TestWorld::AddValue(*e, 0, 2);
        // The first addition logs no "new", because the later group's subscribers were already
        // fixed when it settled. The second logs it last: first, later, new, or first, new when
        // the group began unwatched.
        std::vector<std::string> expected = {"first"};
        if (laterHasSubscriber) expected.push_back("later");
        expected.push_back("first");
        if (laterHasSubscriber) expected.push_back("later");
        expected.push_back("new");
        EXPECT_EQ(log, expected);
    }
}

TEST(ContextGroups, ReplacementIsAnnouncedRemovedAddedUpdatedAndMemberStays) {
    TestWorld world(2, 0);
    GroupBase& g = world.context->GetGroup(M::AllOf({0}));
    TestEntity* e = world.Create();
    ValueComponent* first = TestWorld::AddValue(*e, 0, 1);
    std::vector<std::string> log;
    g.OnEntityRemoved.Add([&](GroupBase*, Entity*, int, IComponent* c) {
        log.push_back("removed " + std::to_string(static_cast<ValueComponent*>(c)->value));
    });
    g.OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent* c) {
        log.push_back("added " + std::to_string(static_cast<ValueComponent*>(c)->value));
    });
    g.OnEntityUpdated.Add([&](GroupBase*, Entity*, int, IComponent* p, IComponent* n) {
        // Writes 1 if the previous component is the very object added first, then the new value,
        // so "updated 12" means old object recognised, new value 2.
        log.push_back("updated " + std::to_string(p == first) + std::to_string(static_cast<ValueComponent*>(n)->value));
    });
    TestWorld::ReplaceValue(*e, 0, 2);
    TestWorld::ReplaceValue(*e, 1, 9);  // an index the group does not watch
    EXPECT_EQ(log, (std::vector<std::string>{"removed 1", "added 2", "updated 12"}));
    // The removed and added events do not mean the entity left: the count stays 1 across the
    // replacement.
    EXPECT_EQ(g.count(), 1);
}

TEST(ContextGroups, DestroyedEntityLeavesEveryGroupAndIsReusableAtOnce) {
    TestWorld world(2, 1);
    GroupBase& g = world.context->GetGroup(M::AnyOf({0, 2}));
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 0, 1);
    e->AddComponent(2, nullptr);
    int removed = 0;
    g.OnEntityRemoved.Add([&](GroupBase*, Entity*, int, IComponent*) { ++removed; });
    e->Destroy();
    EXPECT_EQ(g.count(), 0);
    // Either component alone satisfies AnyOf({0, 2}), yet destroying an entity that has both must
    // announce one removal, not one per component. Reuse right after shows that the group kept no
    // retain.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(world.Create(), e);
}

TEST(ContextIndices, RegisteredByNameOnce) {
    TestWorld world(1, 0);
    GroupBase& g = world.context->GetGroup(M::AllOf({0}));
    // Uses the component passed in if there is one and otherwise reads the entity's current one,
    // so the key can be had with or without an event at hand.
    auto key = [](TestEntity* e, IComponent* c) {
        return static_cast<ValueComponent*>(c ? c : e->GetNonFlagComponent(0))->value;
    };
    world.context->AddEntityIndex(std::make_unique<PrimaryEntityIndex<TestEntity, int>>("Key", g, key));
    EXPECT_EQ(world.context->GetEntityIndex("Other"), nullptr);
    IEntityIndex* first = world.context->GetEntityIndex("Key");
    ASSERT_NE(first, nullptr);
    try {
        world.context->AddEntityIndex(std::make_unique<PrimaryEntityIndex<TestEntity, int>>("Key", g, key));
        FAIL();
    } catch (const ContextEntityIndexDoesAlreadyExistException& e) {
        EXPECT_STREQ(
            e.what(),
            "Cannot add EntityIndex 'Key' to context 'Test'!\nAn EntityIndex with this name has already been added.");
    }
    // The refused registration leaves the first index in place under its name.
    EXPECT_EQ(world.context->GetEntityIndex("Key"), first);
}

TEST(ContextClone, CopiesEveryComponentShallowlyOntoPooledObjects) {
    TestWorld world(3, 2);
    TestEntity* source = world.Create();
    ValueComponent* c0 = TestWorld::AddValue(*source, 0, 5);
    c0->label = "five";
    TestWorld::AddValue(*source, 2, 7);
    source->AddComponent(4, nullptr);
    // An empty index list stands for every component the source has, here 0, 2 and 4. Data
    // components get objects of their own with equal fields, while the flag at 4 keeps the shared
    // pointer flagPointers[1], since flags start at 3.
    TestEntity* clone = ContextExtension::CloneEntity(*world.context, *source, true, {});
    EXPECT_EQ(clone->GetComponentIndices(), (std::vector<int>{0, 2, 4}));
    auto* copy = static_cast<ValueComponent*>(clone->GetNonFlagComponent(0));
    EXPECT_NE(copy, c0);
    EXPECT_EQ(copy->value, 5);
    EXPECT_EQ(copy->label, "five");
    EXPECT_EQ(clone->GetComponent(4), world.flagPointers[1]);
    // With a list, only those; adding what the target has fails.
    const int only[] = {2};
    TestEntity* partial = ContextExtension::CloneEntity(*world.context, *source, false, only);
    EXPECT_EQ(partial->GetComponentIndices(), (std::vector<int>{2}));
    // The boolean decides what happens when the target already has the component: false throws,
    // true replaces it with a fresh copy.
    EXPECT_THROW(PublicMemberInfoEntityExtension::CopyTo(*source, *partial, false, only),
                 EntityAlreadyHasComponentException);
    PublicMemberInfoEntityExtension::CopyTo(*source, *partial, true, only);
    EXPECT_EQ(static_cast<ValueComponent*>(partial->GetNonFlagComponent(2))->value, 7);
}

}  // namespace
}  // namespace bix
