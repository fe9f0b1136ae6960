/*
 * Checks how an entity stores data and flag components, which events a change raises, what the
 * misuse exceptions say, and how retain counts and destruction behave. Most tests build a
 * TestWorld from a number of data and flag components, create entities in it and compare the
 * events written to an EventLog. Data components take the low indices and are recycled through one
 * pool per index; flags follow them and are kept as bits in 32-bit slots. The table-driven tests
 * build new state for each case, so nothing carries over between cases.
 */
#include "ecs/Entity.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "ecs/MorvelException.h"
#include "tests/ecs/TestWorld.h"

namespace bix {
namespace {

using testing::EventLog;
using testing::FlagComponent;
using testing::kValueType;
using testing::NamedOwner;
using testing::TestEntity;
using testing::TestWorld;
using testing::ValueComponent;

std::vector<int> Indices(const Entity& e) { return e.GetComponentIndices(); }

// --- flag layout -------------------------------------------------------------------------------

struct FlagLayoutCase {
    const char* name;
    // data and flags are the counts of each kind in the context, and index runs over both, data
    // first. An index of -1 stands for a case without a flag to address, which leaves out the bit
    // checks.
    int data, flags, index;
    int slot;
    std::int32_t mask;
    int slotCount;
};

TEST(EntityFlagLayout, SlotAndMaskOfEachOrdinal) {
    // The ordinal is index minus data; its slot is the ordinal divided by 32 and its mask is 1
    // shifted by the remainder. For index 138 with 104 data components the ordinal is 34, which
    // gives slot 1 and mask 1 << 2 = 4; index 160 gives ordinal 56, slot 1 and mask 1 << 24 =
    // 16777216.
    const FlagLayoutCase cases[] = {
        {"no flags", 4, 0, -1, 0, 0, 0},
        {"first of one slot", 7, 3, 7, 0, 1, 1},
        {"Command Persistent", 7, 3, 9, 0, 4, 1},
        {"ordinal 31 is the sign bit", 2, 33, 2 + 31, 0, INT32_MIN, 2},
        {"ordinal 32 opens slot 1", 2, 33, 2 + 32, 1, 1, 2},
        {"Game Landed", 104, 57, 138, 1, 4, 2},
        {"Game last flag", 104, 57, 160, 1, 16777216, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Entity::GetArrayLength(c.flags, Entity::FLAG_BUCKET_SIZE), c.slotCount);
        TestWorld world(c.data, c.flags);
        TestEntity* e = world.Create();
        EXPECT_EQ(e->totalComponents(), c.data + c.flags);
        EXPECT_EQ(e->totalNonFlagComponents(), c.data);
        if (c.index < 0) {
            EXPECT_FALSE(e->IsFlagComponent(c.data - 1));
            continue;
        }
        const int ordinal = c.index - c.data;
        EXPECT_EQ(Entity::FlagSlot(ordinal), c.slot);
        EXPECT_EQ(Entity::FlagMask(ordinal), c.mask);
        // The generic path and the slot/mask path address the same bit.
        e->AddComponent(c.index, nullptr);
        EXPECT_TRUE(e->HasFlagComponent(c.slot, c.mask));
        EXPECT_EQ(Indices(*e), std::vector<int>{c.index});
        EXPECT_EQ(e->GetComponent(c.index), world.flagPointers[static_cast<std::size_t>(ordinal)]);
        // The bit set by the generic call above is cleared here through slot and mask, so a bit
        // written by one path has to be found by the other.
        e->RemoveFlagComponent(c.index, c.slot, c.mask);
        EXPECT_FALSE(e->HasComponent(c.index));
        e->AddFlagComponent(c.index, c.slot, c.mask);
        EXPECT_TRUE(e->HasComponent(c.index));
        // No other flag of the context is touched.
        for (int k = 0; k < c.flags; ++k) {
            // A wrong slot would show up here: ordinals 0 and 32 share the mask 1 and differ only
            // in their slot.
            if (k != ordinal) {
                EXPECT_FALSE(e->HasComponent(c.data + k)) << k;
            }
        }
    }
}

// --- misuse: exact texts, nothing changed, no event ---------------------------------------------

struct MisuseFixture {
    // Three data and two flag components: indices 0 to 2 are D0 to D2, 3 is F0 with mask 1 and 4
    // is F1 with mask 2, both in slot 0. The world comes first because the next two members are
    // created from it, and their order gives them the names Entity_0 and Entity_1.
    TestWorld world{3, 2};
    TestEntity* alive = world.Create();  // Entity_0 with D1 = 7 and flag F1 (index 4)
    TestEntity* dead = world.Create();   // Entity_1, destroyed
    EventLog log;
    NamedOwner owner{"owner"};
    MisuseFixture() {
        TestWorld::AddValue(*alive, 1, 7);
        alive->AddFlagComponent(4, 0, 2);
        dead->Destroy();
        // Watching starts after the setup, so an empty log later means that the act itself raised
        // no event on this entity.
        log.Watch(*alive);
    }
};

struct MisuseCase {
    const char* name;
    std::function<void(MisuseFixture&)> act;
    std::string text;
};

// Runs act and returns the text of the exception if it is an E or derives from it. Another type of
// exception passes through and fails the test, while a call that throws nothing yields a marker
// text that matches no expected message.
template <class E>
std::string TextOfThrow(const std::function<void()>& act) {
    try {
        act();
    } catch (const E& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

TEST(EntityMisuse, RaisesItsExceptionWithExactTextAndChangesNothing) {
    const std::string aliveText = "Entity_0(Value(7), FlagComponent)";
    const std::string deadEnd =
        "\nEntity is not enabled!\nThe entity has already been destroyed. You cannot modify destroyed entities.";
    const MisuseCase cases[] = {
        {"add present data",
         [](MisuseFixture& f) { f.alive->AddNonFlagComponent(1, f.alive->CreateNonFlagComponent(1, &kValueType)); },
         "Cannot add component 'D1' to " + aliveText +
             "!\nEntity already has a component at index 1!\nYou should check if an entity already has the component "
             "before adding it or use entity.ReplaceComponent()."},
        {"add present data by any index",
         [](MisuseFixture& f) { f.alive->AddComponent(1, f.alive->CreateNonFlagComponent(1, &kValueType)); },
         "Cannot add component 'D1' to " + aliveText +
             "!\nEntity already has a component at index 1!\nYou should check if an entity already has the component "
             "before adding it or use entity.ReplaceComponent()."},
        {"add set flag", [](MisuseFixture& f) { f.alive->AddFlagComponent(4, 0, 2); },
         "Cannot add component 'F1' to " + aliveText +
             "!\nEntity already has a component at index 4!\nYou should check if an entity already has the component "
             "before adding it or use entity.ReplaceComponent()."},
        {"remove absent data", [](MisuseFixture& f) { f.alive->RemoveNonFlagComponent(0); },
         "Cannot remove component 'D0' from " + aliveText +
             "!\nEntity does not have a component at index 0!\nYou should check if an entity has the component before "
             "removing it."},
        {"remove clear flag", [](MisuseFixture& f) { f.alive->RemoveFlagComponent(3, 0, 1); },
         "Cannot remove component 'F0' from " + aliveText +
             "!\nEntity does not have a component at index 3!\nYou should check if an entity has the component before "
             "removing it."},
        {"get clear flag", [](MisuseFixture& f) { f.alive->GetComponent(3); },
         "Cannot get component 'F0' from " + aliveText +
             "!\nEntity does not have a component at index 3!\nYou should check if an entity has the component before "
             "getting it."},
        {"get clear flag by slot", [](MisuseFixture& f) { f.alive->GetFlagComponent(3, 0, 1); },
         "Cannot get component 'F0' from " + aliveText +
             "!\nEntity does not have a component at index 3!\nYou should check if an entity has the component before "
             "getting it."},
        {"add to destroyed", [](MisuseFixture& f) { f.dead->AddFlagComponent(3, 0, 1); },
         "Cannot add component 'F0' to Entity_1()!" + deadEnd},
        {"remove from destroyed", [](MisuseFixture& f) { f.dead->RemoveNonFlagComponent(2); },
         "Cannot remove component 'D2' from Entity_1()!" + deadEnd},
        {"replace on destroyed", [](MisuseFixture& f) { f.dead->ReplaceComponent(0, nullptr); },
         "Cannot replace component 'D0' on Entity_1()!" + deadEnd},
        {"destroy destroyed", [](MisuseFixture& f) { f.dead->Destroy(); }, "Cannot destroy Entity_1()!" + deadEnd},
        {"retain twice",
         [](MisuseFixture& f) {
             f.alive->Retain(&f.owner);
             f.log.lines.clear();
             f.alive->Retain(&f.owner);
         },
         "'owner' cannot retain " + aliveText +
             "!\nEntity is already retained by this object!\nThe entity must be released by this object first."},
        {"release by a stranger", [](MisuseFixture& f) { f.alive->Release(&f.owner); },
         "'owner' cannot release " + aliveText +
             "!\nEntity is not retained by this object!\nAn entity can only be released from objects that retain it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MisuseFixture f;
        const int retained = f.alive->retainCount();
        // Two cases build an object for index 1 before their add is refused. The pool is empty at
        // that point, so an equal count afterwards shows that a refused add does not put its
        // object there.
        const std::size_t pooled = f.alive->GetComponentPool(1).count();
        const std::string before = f.alive->ToString();
        EXPECT_EQ(TextOfThrow<MorvelException>([&] { c.act(f); }), c.text);
        EXPECT_EQ(Indices(*f.alive), (std::vector<int>{1, 4}));
        // Replacing a data component leaves the entity's cached text as it was, so an equal string
        // alone would not prove that nothing changed; the stored value is read directly as well.
        EXPECT_EQ(static_cast<ValueComponent*>(f.alive->GetNonFlagComponent(1))->value, 7);
        EXPECT_EQ(f.alive->ToString(), before);
        EXPECT_TRUE(f.log.lines.empty());
        EXPECT_EQ(f.alive->GetComponentPool(1).count(), pooled);
        // That case retains once with success before the refused call, so its count ends one
        // higher.
        if (std::string(c.name) != "retain twice") {
            EXPECT_EQ(f.alive->retainCount(), retained);
        }
        EXPECT_TRUE(Indices(*f.dead).empty());
    }
}

TEST(EntityMisuse, ExceptionsCarryTheComponentIndex) {
    MisuseFixture f;
    try {
        f.alive->AddFlagComponent(4, 0, 2);
        FAIL();
    } catch (const EntityAlreadyHasComponentException& e) {
        // The exception reports the index over all components, 4, and not the flag's ordinal, 1.
        EXPECT_EQ(e.index(), 4);
    }
    try {
        f.alive->RemoveNonFlagComponent(2);
        FAIL();
    } catch (const EntityDoesNotHaveComponentException& e) {
        EXPECT_EQ(e.index(), 2);
    }
}

TEST(EntityMisuse, OutOfRangeIndexOrSlotIsRefusedWithoutChange) {
    MisuseFixture f;
    EXPECT_THROW(f.alive->AddComponent(5, nullptr), std::out_of_range);
    EXPECT_THROW(f.alive->AddNonFlagComponent(3, nullptr), std::out_of_range);  // a flag index
    EXPECT_THROW(f.alive->AddFlagComponent(3, 1, 1), std::out_of_range);        // no slot 1
    // Slot 0 and mask 1 do exist, so this call can be refused on its index alone.
    EXPECT_THROW(f.alive->AddFlagComponent(1, 0, 1), std::out_of_range);        // a data index
    // Unlike the changes above, these two reads do not throw for an index outside the range:
    // presence is false and the data lookup gives null.
    EXPECT_FALSE(f.alive->HasComponent(-1));
    EXPECT_EQ(f.alive->GetNonFlagComponent(9), nullptr);
    EXPECT_EQ(Indices(*f.alive), (std::vector<int>{1, 4}));
    EXPECT_TRUE(f.log.lines.empty());
}

// --- order inside a change --------------------------------------------------------------------

TEST(EntityChangeOrder, SubscribersSeeTheChangeAndAnIntactUnpooledObject) {
    TestWorld world(2, 1);
    TestEntity* e = world.Create();
    // Each subscriber records what the entity shows while its event is being raised. The change
    // must be in place by then, and the outgoing object must not be in the pool yet, or a
    // subscriber creating a component for that index could be handed the object it is still
    // looking at.
    std::vector<std::string> seen;
    e->OnComponentAdded().Add([&](Entity* entity, int index, IComponent* c) {
        seen.push_back("added has=" + std::to_string(entity->HasComponent(index)) + " text=" + entity->ToString() +
                       " count=" + std::to_string(entity->GetComponents().size()) +
                       " same=" + std::to_string(c == entity->GetComponent(index)));
    });
    e->OnComponentReplaced().Add([&](Entity* entity, int index, IComponent* previous, IComponent* next) {
        seen.push_back("replaced prev=" + std::to_string(static_cast<ValueComponent*>(previous)->value) +
                       " slot=new:" + std::to_string(entity->GetNonFlagComponent(index) == next) +
                       " pooled=" + std::to_string(entity->GetComponentPool(index).count()));
    });
    // The pool already holds the replaced object with value 5, so pooled=1 means that the object
    // being removed, with value 6, is not in it yet. The order is therefore: component taken off
    // the entity, subscribers called, object pooled.
    e->OnComponentRemoved().Add([&](Entity* entity, int index, IComponent* previous) {
        seen.push_back("removed has=" + std::to_string(entity->HasComponent(index)) +
                       " value=" + std::to_string(static_cast<ValueComponent*>(previous)->value) + " pooled=" +
                       std::to_string(entity->GetComponentPool(index).count()) + " text=" + entity->ToString());
    });
    e->ToString();  // fill the text cache, which the add must clear
    TestWorld::AddValue(*e, 0, 5);
    ValueComponent* second = TestWorld::ReplaceValue(*e, 0, 6);
    e->RemoveNonFlagComponent(0);
    const std::vector<std::string> expected = {
        "added has=1 text=Entity_0(Value(5)) count=1 same=1",
        "replaced prev=5 slot=new:1 pooled=0",
        "removed has=0 value=6 pooled=1 text=Entity_0()",
    };
    EXPECT_EQ(seen, expected);
    // The removed object went on the pool last, on top of the replaced one.
    EXPECT_EQ(e->GetComponentPool(0).count(), 2u);
    EXPECT_EQ(e->GetComponentPool(0).Peek(), second);
}

TEST(EntityChangeOrder, NestedChangeInsideASubscriberRunsToCompletionFirst) {
    TestWorld world(3, 0);
    TestEntity* e = world.Create();
    EventLog log;
    // The log must subscribe before the nesting subscriber. Subscribers run in the order they were
    // added, so it writes "added 0" first; the other way round, the nested add would be logged as
    // "added 1" ahead of it.
    log.Watch(*e);
    e->OnComponentAdded().Add([&](Entity* entity, int index, IComponent*) {
        // The index check ends the recursion, since adding component 1 raises the same event
        // again.
        if (index == 0) TestWorld::AddValue(*entity, 1, 1);
    });
    TestWorld::AddValue(*e, 0, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"added 0", "added 1"}));
    EXPECT_EQ(Indices(*e), (std::vector<int>{0, 1}));
}

// --- pooling ----------------------------------------------------------------------------------

TEST(EntityPooling, RemovedObjectIsHandedOutAgainWithItsOldValues) {
    TestWorld world(2, 0);
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    ValueComponent* first = TestWorld::AddValue(*a, 1, 42);
    first->label = "old";
    a->RemoveNonFlagComponent(1);
    // The pool is shared by the context's entities.
    auto* again = b->CreateNonFlagComponent<ValueComponent>(1, kValueType);
    EXPECT_EQ(again, first);
    // Nothing resets an object on its way through the pool, so code that creates a component must
    // set each field it relies on.
    EXPECT_EQ(again->value, 42);
    EXPECT_EQ(again->label, "old");
    // An empty pool makes a new object; pools are per index.
    auto* other = b->CreateNonFlagComponent<ValueComponent>(0, kValueType);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->value, 0);
}

TEST(EntityPooling, CreatingWithoutATypeFromAnEmptyPoolIsRefused) {
    TestWorld world(1, 0);
    EXPECT_THROW(world.Create()->CreateNonFlagComponent(0, nullptr), std::invalid_argument);
}

// --- replace ----------------------------------------------------------------------------------

enum class Given { None, Same, Other };

struct ReplaceCase {
    const char* name;
    // Chooses the target in a world of one data and one flag component: index 1 for the flag,
    // index 0 for the data.
    bool flag;
    bool present;
    Given given;
    std::vector<std::string> events;
    bool hasAfter;
    std::size_t pooledAfter;
};

TEST(EntityReplace, EveryKindPresenceAndArgument) {
    // Argument and presence decide the event: a given object replaces a present component or adds
    // an absent one, while null removes a present one and otherwise does nothing. A replaced data
    // object goes to the pool, so the first row ends with 1. Replacing an object with itself
    // leaves 0, as pooling it would let an object still in use be handed out again.
    const ReplaceCase cases[] = {
        {"data present, other object", false, true, Given::Other, {"replaced 0"}, true, 1},
        {"data present, same object", false, true, Given::Same, {"replaced 0"}, true, 0},
        {"data present, none", false, true, Given::None, {"removed 0"}, false, 1},
        {"data absent, object", false, false, Given::Other, {"added 0"}, true, 0},
        {"data absent, none", false, false, Given::None, {}, false, 0},
        {"flag set, object", true, true, Given::Other, {"replaced 1"}, true, 0},
        {"flag set, none", true, true, Given::None, {"removed 1"}, false, 0},
        {"flag clear, object", true, false, Given::Other, {"added 1"}, true, 0},
        {"flag clear, none", true, false, Given::None, {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world(1, 1);
        TestEntity* e = world.Create();
        const int index = c.flag ? 1 : 0;
        IComponent* held = nullptr;
        if (c.present) {
            if (c.flag)
                e->AddComponent(1, nullptr);
            else
                held = TestWorld::AddValue(*e, 0, 1);
        }
        IComponent* given = nullptr;
        if (c.given == Given::Same) given = held;
        if (c.given == Given::Other)
            given = c.flag ? static_cast<IComponent*>(world.flagObjects[0].get())
                           : e->CreateNonFlagComponent(0, &kValueType);
        IComponent* seenPrevious = nullptr;
        IComponent* seenNext = nullptr;
        e->OnComponentReplaced().Add([&](Entity*, int, IComponent* p, IComponent* n) {
            seenPrevious = p;
            seenNext = n;
        });
        EventLog log;
        log.Watch(*e);
        e->ReplaceComponent(index, given);
        EXPECT_EQ(log.lines, c.events);
        EXPECT_EQ(e->HasComponent(index), c.hasAfter);
        EXPECT_EQ(e->GetComponentPool(0).count(), c.pooledAfter);
        // For a flag that stays set, subscribers get the shared instance as both the previous and
        // the next object. The check needs a non-null argument because null turns the call into a
        // removal, which raises no replaced event.
        if (c.flag && c.present && given) {
            EXPECT_EQ(seenPrevious, world.flagPointers[0]);
            EXPECT_EQ(seenNext, world.flagPointers[0]);
        }
        if (!c.flag && c.given == Given::Same) {
            EXPECT_EQ(seenPrevious, held);
            EXPECT_EQ(seenNext, held);
        }
    }
}

TEST(EntityReplace, FlagInstanceIsSharedAndAGivenObjectIgnored) {
    TestWorld world(0, 2);
    TestEntity* a = world.Create();
    TestEntity* b = world.Create();
    // A flag is stored as a bit, and the object read back is the context's shared instance. The
    // pointer to this local is therefore not kept, and both entities return the same object for
    // index 1.
    FlagComponent stranger;
    a->AddComponent(1, &stranger);
    b->ReplaceComponent(1, &stranger);
    EXPECT_EQ(a->GetComponent(1), world.flagPointers[1]);
    EXPECT_EQ(b->GetComponent(1), world.flagPointers[1]);
    EXPECT_EQ(a->CreateComponent(1, nullptr), world.flagPointers[1]);
}

// --- reads and caches -------------------------------------------------------------------------

TEST(EntityReads, ComponentsInIndexOrderDataThenFlagsAndCached) {
    TestWorld world(4, 2);
    TestEntity* e = world.Create();
    // Components are added out of order, 3 before 0 and flag 5 before flag 4, so the ascending
    // result cannot come from the order of the calls.
    ValueComponent* c3 = TestWorld::AddValue(*e, 3, 3);
    ValueComponent* c0 = TestWorld::AddValue(*e, 0, 0);
    e->AddFlagComponent(5, 0, 2);
    e->AddFlagComponent(4, 0, 1);
    const std::vector<IComponent*> expected = {c0, c3, world.flagPointers[0], world.flagPointers[1]};
    EXPECT_EQ(e->GetComponents(), expected);
    EXPECT_EQ(Indices(*e), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(e->ToString(), "Entity_0(Value(0), Value(3), FlagComponent, FlagComponent)");
    // A data replacement changes neither the index list nor the cached text.
    TestWorld::ReplaceValue(*e, 3, 30);
    EXPECT_EQ(e->ToString(), "Entity_0(Value(0), Value(3), FlagComponent, FlagComponent)");
    // The component list, unlike the text, follows the replacement: position 1 holds the object
    // now at index 3, whose own text reads Value(30). Code that needs the current value must ask
    // the component and not rely on the entity's text.
    EXPECT_EQ(e->GetComponents()[1]->ToString(), "Value(30)");
}

// Components whose class names read differently in their mangled forms.
struct LocalMarkerComponent : IComponent {};
template <class T>
struct BoxedComponent : IComponent {};
struct Outer {
    struct InnerComponent : IComponent {};
};
struct SelfNamedComponent : IComponent {
    std::string ToString() const override { return "Named"; }
    void AppendText(std::string& out) const { out += "Named"; }
};

// A component's text appended by its type is the text of its ToString: its class name without
// namespaces by default, its own text where it has one.
TEST(EntityReads, AComponentsAppendedTextIsItsToString) {
    const LocalMarkerComponent local;
    const BoxedComponent<FlagComponent> boxed;
    const Outer::InnerComponent inner;
    const FlagComponent flag;
    ValueComponent value;
    value.value = 7;
    const SelfNamedComponent named;
    static const ComponentType kTypes[] = {
        ComponentType::Of<LocalMarkerComponent>("L"),  ComponentType::Of<BoxedComponent<FlagComponent>>("B"),
        ComponentType::Of<Outer::InnerComponent>("I"), ComponentType::Of<FlagComponent>("F"),
        ComponentType::Of<ValueComponent>("V"),        ComponentType::Of<SelfNamedComponent>("N")};
    struct Case {
        const IComponent& component;
        const ComponentType& type;
        const char* text;
    };
    // Namespaces and enclosing classes are stripped from the component's own name, as
    // InnerComponent without Outer shows, but a template argument keeps its qualified name, as the
    // bix::testing prefix inside the BoxedComponent text shows.
    const Case cases[] = {{local, kTypes[0], "LocalMarkerComponent"},
                          {boxed, kTypes[1], "BoxedComponent<bix::testing::FlagComponent>"},
                          {inner, kTypes[2], "InnerComponent"},
                          {flag, kTypes[3], "FlagComponent"},
                          {value, kTypes[4], "Value(7)"},
                          {named, kTypes[5], "Named"}};
    for (const Case& c : cases) {
        std::string out = "> ";
        c.type.appendText(c.component, out);
        EXPECT_EQ(out, std::string("> ") + c.text);
        EXPECT_EQ(c.component.ToString(), c.text);
    }
}

// An entity's appended text follows what the buffer holds and is that of ToString, before the
// text is cached, while it is and after a change.
TEST(EntityReads, AnEntitysAppendedTextIsItsToString) {
    TestWorld world(2, 2);
    TestEntity* e = world.Create();
    const auto appended = [&] {
        std::string out = "seen: ";
        e->AppendText(out);
        return out;
    };
    EXPECT_EQ(appended(), "seen: Entity_0()");
    TestWorld::AddValue(*e, 1, 4);
    e->AddFlagComponent(3, 0, 2);
    EXPECT_EQ(appended(), "seen: Entity_0(Value(4), FlagComponent)");
    EXPECT_EQ(e->ToString(), "Entity_0(Value(4), FlagComponent)");
    EXPECT_EQ(appended(), "seen: Entity_0(Value(4), FlagComponent)");
    TestWorld::AddValue(*e, 0, 9);
    EXPECT_EQ(appended(), "seen: Entity_0(Value(9), Value(4), FlagComponent)");
    EXPECT_EQ(appended(), "seen: " + e->ToString());
}

TEST(EntityReads, PresenceQueriesAndEmptyLists) {
    TestWorld world(2, 1);
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 1, 1);
    const int none[] = {0, 2};
    const int some[] = {1, 2};
    const int all[] = {1};
    // For an empty list the "all" query holds and the "any" query fails, since no index is missing
    // and none is present.
    EXPECT_TRUE(e->HasComponents({}));
    EXPECT_FALSE(e->HasAnyComponent({}));
    EXPECT_FALSE(e->HasAnyComponent(none));
    EXPECT_TRUE(e->HasAnyComponent(some));
    EXPECT_FALSE(e->HasComponents(some));
    EXPECT_TRUE(e->HasComponents(all));
    // An absent data component reads as nothing, an absent flag fails.
    EXPECT_EQ(e->GetComponent(0), nullptr);
    EXPECT_THROW(e->GetComponent(2), EntityDoesNotHaveComponentException);
}

TEST(EntityReads, RemoveAllComponentsRemovesDataThenFlagsInOrder) {
    // 33 flags take two slots. The flags set below are ordinals 32, 31 and 0, at indices 35, 34
    // and 3, so the removal has to handle the sign bit of slot 0 and then go on to slot 1. They
    // are set in descending order, while the events must come in ascending order.
    TestWorld world(3, 33);
    TestEntity* e = world.Create();
    TestWorld::AddValue(*e, 2, 2);
    TestWorld::AddValue(*e, 0, 0);
    e->AddComponent(3 + 32, nullptr);
    e->AddComponent(3 + 31, nullptr);
    e->AddComponent(3, nullptr);
    EventLog log;
    log.Watch(*e);
    e->RemoveAllComponents();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"removed 0", "removed 2", "removed 3", "removed 34", "removed 35"}));
    EXPECT_TRUE(e->GetComponents().empty());
    EXPECT_EQ(e->ToString(), "Entity_0()");
}

// --- life cycle without a context ---------------------------------------------------------------

TEST(EntityLifeCycle, StandaloneEntityHasDefaultsAndDestroyDoesNothingByItself) {
    Entity e;
    // The 2 is the number of components. Without context details the entity supplies its own: the
    // name "No Context", component names equal to their indices, and a SafeAERC as its counter.
    e.Initialize(3, 2, {}, nullptr, nullptr, nullptr);
    EXPECT_TRUE(e.isEnabled());
    EXPECT_EQ(e.contextInfo().name, "No Context");
    EXPECT_EQ(e.contextInfo().componentNames, (std::vector<std::string>{"0", "1"}));
    EXPECT_NE(dynamic_cast<SafeAERC*>(&e.aerc()), nullptr);
    int destroyEvents = 0;
    e.OnDestroyEntity().Add([&](Entity*) { ++destroyEvents; });
    e.Destroy();
    EXPECT_EQ(destroyEvents, 1);
    // Destroy raises the event but leaves the entity enabled, so disabling it is up to whoever
    // handles the event. An entity created by a TestWorld does end up disabled, as the misuse
    // cases show.
    EXPECT_TRUE(e.isEnabled());
}

TEST(EntityLifeCycle, ReleaseToZeroRaisesReleasedOnceAndStrangerReleaseKeepsCount) {
    Entity e;
    e.Initialize(0, 1, {}, nullptr, nullptr, nullptr);
    NamedOwner a("a"), b("b");
    int released = 0;
    e.OnEntityReleased().Add([&](Entity*) { ++released; });
    e.Retain(&a);
    e.Retain(&b);
    e.Release(&a);
    EXPECT_EQ(released, 0);
    // This owner gave up its hold with the release above, so it now counts as a stranger. The
    // refused call must leave the count at 1, or the release by b would not be the one that
    // reaches zero.
    EXPECT_THROW(e.Release(&a), EntityIsNotRetainedByOwnerException);
    EXPECT_EQ(e.retainCount(), 1);
    e.Release(&b);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(e.retainCount(), 0);
}

TEST(EntityLifeCycle, UnsafeCounterCountsWithoutLookingAtOwners) {
    UnsafeAERC counter;
    NamedOwner a("a");
    counter.Retain(&a);
    counter.Retain(&a);
    // Two retains by the same owner and a release by null are all accepted, giving 2 - 1 = 1,
    // where SafeAERC throws for a release by a non-owner.
    counter.Release(nullptr);
    EXPECT_EQ(counter.retainCount(), 1);
}

TEST(EntityLifeCycle, InternalDestroyDropsChangeSubscribersButNotReleasedOnes) {
    TestWorld world(1, 0);
    Entity e;
    e.Initialize(0, 1, {}, nullptr, nullptr, nullptr);
    int calls = 0;
    e.OnComponentAdded().Add([&](Entity*, int, IComponent*) { ++calls; });
    e.OnDestroyEntity().Add([&](Entity*) { ++calls; });
    e.OnEntityReleased().Add([&](Entity*) { ++calls; });
    // Subscribers to changes and to destruction go at once, but those for the release stay,
    // because the last owner may let go later and that event must still reach them. They are
    // dropped by a separate call, and no subscriber runs during either step.
    e.InternalDestroy();
    EXPECT_FALSE(e.isEnabled());
    EXPECT_TRUE(e.OnComponentAdded().empty());
    EXPECT_TRUE(e.OnDestroyEntity().empty());
    EXPECT_FALSE(e.OnEntityReleased().empty());
    e.RemoveAllOnEntityReleasedHandlers();
    EXPECT_TRUE(e.OnEntityReleased().empty());
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace bix
