// Tick systems: once per frame with the Command tick in seconds, and a failing frame that leaves
// nothing stale behind. Command systems: each contact command's two entities, typed.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "loop/CommandReactiveSystem.h"
#include "loop/TickReactiveSystem.h"
#include "tests/loop/Probes.h"

namespace bix::testing {
namespace {

// Records each tick it is given. The override taking a float hides the inherited Execute without
// arguments, so the using declaration brings that one back and lets a test call the system
// directly.
class MoveForwardSystem final : public TickReactiveSystem {
public:
    explicit MoveForwardSystem(CommandContext& command) : TickReactiveSystem(command) {}
    using TickReactiveSystem::Execute;
    std::vector<float> ticks;
    bool fail = false;

protected:
    // The tick is recorded before the throw, so a failing frame still leaves its entry in ticks.
    void Execute(float tick) override {
        ticks.push_back(tick);
        if (fail) throw std::runtime_error("tick");
    }
};

// The frame of the loop as far as ticks go: the input step makes one Command tick, the systems
// run, the cleanup destroys every Command entity.
struct TickWorld {
    Contexts contexts;
    // Bound to contexts and then used to build the system, so these members must keep their order.
    CommandContext& command = contexts.command();
    std::shared_ptr<MoveForwardSystem> system = std::make_shared<MoveForwardSystem>(command);
    std::shared_ptr<TestProcessor> root = std::make_shared<TestProcessor>(contexts);
    TickWorld() { root->Add(system); }
    CommandEntity* MakeTick(float seconds) {
        CommandEntity* e = command.CreateEntity();
        e->AddTick(seconds);
        return e;
    }
    void Cleanup() {
        for (CommandEntity* e : command.GetEntities()) e->Destroy();
    }
};

// Four of the steps here have no new tick to handle: the very first, the repeat within a frame,
// the one after Cleanup and none other than these may add an entry, so only 0.016 and 0.5 are
// recorded.
TEST(TickReactiveSystem, RunsOncePerFrameThatHasATick) {
    TickWorld w;
    w.root->Step();
    EXPECT_TRUE(w.system->ticks.empty());

    CommandEntity* tick = w.MakeTick(0.016f);
    // Includes the collector's own hold on the tick entity, which the next step must release.
    const int collected = tick->retainCount();
    w.root->Step();
    w.root->Step();  // same frame, nothing new collected
    EXPECT_EQ(w.system->ticks, (std::vector<float>{0.016f}));
    EXPECT_EQ(tick->retainCount(), collected - 1);  // the collector let it go
    w.Cleanup();

    w.MakeTick(0.5f);
    w.root->Step();
    w.Cleanup();
    w.root->Step();
    EXPECT_EQ(w.system->ticks, (std::vector<float>{0.016f, 0.5f}));
}

// Two ticks wait in the same frame, yet the system runs once, with the first. The value is read at
// run time, so it sees the replacement 0.0 and not the original 1.0; the second tick, 2.0, is
// dropped unread.
TEST(TickReactiveSystem, ReadsTheFirstCollectedTickWhenItRuns) {
    TickWorld w;
    CommandEntity* first = w.MakeTick(1.0f);
    CommandEntity* second = w.MakeTick(2.0f);
    // A replacement before the system runs is what it sees (the tick is collected again, once).
    first->ReplaceTick(0.0f);
    const int collected = first->retainCount();
    // Equal counts show that the first tick, though collected twice, is held only once, just like
    // the second.
    EXPECT_EQ(second->retainCount(), collected);
    w.root->Step();
    EXPECT_EQ(w.system->ticks, (std::vector<float>{0.0f}));
    EXPECT_EQ(first->retainCount(), collected - 1);
    EXPECT_EQ(second->retainCount(), collected - 1);
}

// Deactivating stops collection, and activating again does not look back at ticks that already
// exist, so the entity is still there but the step finds nothing to run on.
TEST(TickReactiveSystem, TickMadeWhileDeactivatedIsNotSeen) {
    TickWorld w;
    w.system->Deactivate();
    w.MakeTick(1.0f);
    w.system->Activate();
    w.root->Step();
    EXPECT_TRUE(w.system->ticks.empty());
    EXPECT_EQ(w.system->ToString(), "ReactiveSystem(MoveForwardSystem)");
}

// The collector must be emptied even when the system throws. Otherwise the next frame would start
// with the old tick, whose entity Cleanup has destroyed by then.
TEST(TickReactiveSystem, FailingFrameLeavesNoStaleTick) {
    TickWorld w;
    CommandEntity* tick = w.MakeTick(1.0f);
    const int collected = tick->retainCount();
    w.system->fail = true;
    EXPECT_THROW(w.root->Step(), std::runtime_error);
    EXPECT_EQ(w.system->collector().count(), 0);
    EXPECT_EQ(tick->retainCount(), collected - 1);
    w.Cleanup();

    // The next frame runs on its own tick; the destroyed one is not read again.
    w.system->fail = false;
    w.MakeTick(2.0f);
    w.root->Step();
    // The 1.0 comes from the failing frame, which recorded it before throwing; the 2.0 shows that
    // the system recovers by itself.
    EXPECT_EQ(w.system->ticks, (std::vector<float>{1.0f, 2.0f}));
}

// Removing the component does not take the entity out of the collector, so the system meets an
// entity without a tick and has to report it rather than read a missing value.
TEST(TickReactiveSystem, TickThatLostItsComponentIsAClearError) {
    TickWorld w;
    CommandEntity* tick = w.MakeTick(1.0f);
    tick->RemoveTick();
    try {
        w.system->Execute();
        // Reached only if Execute did not throw; FAIL records the failure and returns, so the
        // catch below does not swallow it.
        FAIL() << "expected an error";
    } catch (const MorvelException& e) {
        EXPECT_NE(std::string(e.what()).find("has no Tick"), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.system->collector().count(), 0);
}

// Collects commands flagged CollisionEnter and records each call, including the retain count at
// that moment. The entry is made before the optional throw, so a failing command is recorded too.
class ContactSystem final : public CommandReactiveSystem<GameEntity> {
public:
    explicit ContactSystem(CommandContext& command)
        : CommandReactiveSystem<GameEntity>(CreateCollector(command, CommandMatcher::CollisionEnter())) {}
    using CommandReactiveSystem<GameEntity>::Execute;
    struct Call {
        GameEntity* a;
        GameEntity* b;
        CommandEntity* command;
        int retained;  // the command's retain count while it is handled
        // Lets a test compare whole lists of calls, member by member.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    CommandEntity* failOn = nullptr;

protected:
    void Execute(GameEntity* a, GameEntity* b, CommandEntity* command) override {
        calls.push_back({a, b, command, command->retainCount()});
        if (command == failOn) throw std::runtime_error("contact");
    }
};

struct ContactWorld {
    Contexts contexts;
    ContactSystem system{contexts.command()};
    // Takes the base Entity type so that a test can pass an entity of the wrong context. The flag
    // that gets the command collected is set last, when both entities are in place.
    CommandEntity* Contact(Entity* a, Entity* b) {
        CommandEntity* e = contexts.command().CreateEntity();
        e->AddEntityA(a);
        e->AddEntityB(b);
        e->isCollisionEnter(true);
        return e;
    }
};

// With k holds besides the collector's, a command has k + 1 when collected, k + 2 while handled
// and k afterwards. A component holding a null entity is valid and reaches the handler as nullptr.
TEST(CommandReactiveSystem, HandsEachContactItsTypedPair) {
    ContactWorld w;
    GameEntity* player = w.contexts.game().CreateEntity();
    GameEntity* alien = w.contexts.game().CreateEntity();
    CommandEntity* hit = w.Contact(player, alien);
    CommandEntity* alone = w.Contact(alien, nullptr);
    const int collected = hit->retainCount();
    w.system.Execute();
    // The system holds the command too while it handles it; afterwards neither holds it.
    const int handled = collected + 1;
    EXPECT_EQ(w.system.calls,
              (std::vector<ContactSystem::Call>{{player, alien, hit, handled}, {alien, nullptr, alone, handled}}));
    EXPECT_EQ(hit->retainCount(), collected - 1);
    EXPECT_EQ(alone->retainCount(), collected - 1);
    w.system.Execute();
    EXPECT_EQ(w.system.calls.size(), 2u);
    EXPECT_EQ(w.system.ToString(), "CommandReactiveSystem(ContactSystem)");
}

// The failure on the first command ends the run. The second is released as well and not kept for a
// retry, so the collector is empty afterwards.
TEST(CommandReactiveSystem, FailingCommandIsNotRetained) {
    ContactWorld w;
    GameEntity* a = w.contexts.game().CreateEntity();
    CommandEntity* first = w.Contact(a, a);
    CommandEntity* second = w.Contact(a, a);
    const int collected = first->retainCount();
    w.system.failOn = first;
    EXPECT_THROW(w.system.Execute(), std::runtime_error);
    EXPECT_EQ(w.system.calls.size(), 1u);  // the rest of that run is not handled
    EXPECT_EQ(first->retainCount(), collected - 1);
    EXPECT_EQ(second->retainCount(), collected - 1);
    EXPECT_EQ(w.system.collector().count(), 0);
}

// Both commands are rejected before the handler is called. The first has an Input entity where a
// Game entity is expected.
TEST(CommandReactiveSystem, MistypedOrIncompleteCommandIsAClearError) {
    ContactWorld w;
    InputEntity* foreign = w.contexts.input().CreateEntity();
    CommandEntity* mistyped = w.Contact(w.contexts.game().CreateEntity(), foreign);
    const int collected = mistyped->retainCount();
    EXPECT_THROW(w.system.Execute(), MorvelException);
    EXPECT_EQ(mistyped->retainCount(), collected - 1);

    // Here the EntityB component is absent altogether, which is an error, unlike an EntityB that
    // is present and holds null.
    CommandEntity* incomplete = w.contexts.command().CreateEntity();
    incomplete->AddEntityA(nullptr);
    incomplete->isCollisionEnter(true);
    const int collectedIncomplete = incomplete->retainCount();
    EXPECT_THROW(w.system.Execute(), MorvelException);
    EXPECT_TRUE(w.system.calls.empty());
    EXPECT_EQ(incomplete->retainCount(), collectedIncomplete - 1);
}

}  // namespace
}  // namespace bix::testing
