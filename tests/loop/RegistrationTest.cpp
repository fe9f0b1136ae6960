// Collectors registered with an action on the Scena context, run by the invoker systems of
// ScenaUIFeature: once in the frame after a change, never for a registration that has ended, and
// safely while actions register or end others.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "generated/Contexts.h"
#include "loop/CollectorExtensions.h"
#include "loop/ScenaUIFeature.h"

namespace bix::testing {
namespace {

using namespace CollectorExtensions;

// Each test builds its own world, so no registration or collected entity carries over. The feature
// is constructed from contexts, so contexts must be declared first; members are destroyed in
// reverse order, so the feature also goes before the contexts it was built on.
struct UIWorld {
    Contexts contexts;
    ScenaUIFeature feature{contexts};
    // The flag is set after the entity is created, and setting it is the change the Alien
    // collectors pick up, so one call counts as one change.
    GameEntity* Alien() {
        GameEntity* e = contexts.game().CreateEntity();
        e->isAlien(true);
        return e;
    }
    void Frame() { feature.Execute(); }
};

// Registers a collector of one kind over the Game Alien flag; the registration is kept alive by
// the returned holder. `runs` counts the action's calls.
using Registrar = std::function<std::shared_ptr<void>(UIWorld&, int& runs)>;

// Erases the registration's type so that one table can hold every kind. The shared_ptr<void> still
// remembers how to destroy the real TRegistration, so resetting the last holder runs its
// destructor, and that ends the registration.
template <class TRegistration>
std::shared_ptr<void> Keep(TRegistration registration) {
    return std::make_shared<TRegistration>(std::move(registration));
}

struct KindCase {
    const char* name;
    Registrar registrar;
    int runsBeforeAnyChange;  // a single-entity collector starts changed
    // Further runs caused by one new alien, on top of those before it; 0 where the filter turns
    // the alien away.
    int runsAfterChange;
};

// Printed by its name, so that test names and logs stay the same from run to run.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class RegisteredKind : public ::testing::TestWithParam<KindCase> {};

// Expected totals after the first four frames: Trigger 0, 0, 1, 1; SingleEntity 1, 1, 2, 2;
// FilterRejects 0 throughout. The second and fourth frames follow no change, so they show that a
// change is used up by the frame that handles it.
TEST_P(RegisteredKind, RunsOnceInTheFrameAfterItsGroupChanged) {
    const KindCase& c = GetParam();
    UIWorld w;
    int runs = 0;
    std::shared_ptr<void> registration = c.registrar(w, runs);
    w.Frame();
    EXPECT_EQ(runs, c.runsBeforeAnyChange);
    w.Frame();
    EXPECT_EQ(runs, c.runsBeforeAnyChange);

    w.Alien();
    w.Frame();
    EXPECT_EQ(runs, c.runsBeforeAnyChange + c.runsAfterChange);
    w.Frame();
    EXPECT_EQ(runs, c.runsBeforeAnyChange + c.runsAfterChange);

    // Ended: its entity is gone and nothing is collected any more.
    registration.reset();
    // The registration is backed by a Scena entity that carries its collector. Dropping the holder
    // must remove that entity, otherwise the invoker would still find it in this group.
    EXPECT_EQ(w.contexts.scena().GetGroup(ScenaMatcher::EventCollector()).count(), 0);
    w.Alien();
    w.Frame();
    EXPECT_EQ(runs, c.runsBeforeAnyChange + c.runsAfterChange);
}

// The action keeps a reference to the counter, so runs must outlive the registration; the tests
// declare it first for that reason.
Action Counting(int& runs) {
    return Action([&runs] { ++runs; });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RegisteredKind,
    ::testing::Values(KindCase{"Trigger",
                               [](UIWorld& w, int& runs) {
                                   return Keep(CreateAndRegisterTriggerCollector(w.contexts.game(), w.contexts.scena(),
                                                                                 GameMatcher::Alien(), Counting(runs)));
                               },
                               0, 1},
                      KindCase{"SafeOnTrigger",
                               [](UIWorld& w, int& runs) {
                                   return Keep(CreateAndRegisterSafeCollector(w.contexts.game(), w.contexts.scena(),
                                                                              Added(GameMatcher::Alien()),
                                                                              Counting(runs)));
                               },
                               0, 1},
                      KindCase{"SafeOnTriggerList",
                               [](UIWorld& w, int& runs) {
                                   // Either trigger could fire, but no player exists in this test,
                                   // so the added alien is the only change and the action runs
                                   // once.
                                   return Keep(CreateAndRegisterSafeCollector(
                                       w.contexts.game(), w.contexts.scena(),
                                       {Added(GameMatcher::Alien()), Removed(GameMatcher::Player())}, Counting(runs)));
                               },
                               0, 1},
                      KindCase{"FilterAccepts",
                               [](UIWorld& w, int& runs) {
                                   return Keep(CreateAndRegisterFilterableSafeCollector(
                                       w.contexts.game(), w.contexts.scena(), GameMatcher::Alien(),
                                       [](GameEntity*) { return true; }, Counting(runs)));
                               },
                               0, 1},
                      KindCase{"FilterRejects",
                               [](UIWorld& w, int& runs) {
                                   // The alien matches the trigger but does not pass the filter,
                                   // and with no accepted entity the action is skipped for that
                                   // frame.
                                   return Keep(CreateAndRegisterFilterableSafeCollector(
                                       w.contexts.game(), w.contexts.scena(), GameMatcher::Alien(),
                                       [](GameEntity*) { return false; }, Counting(runs)));
                               },
                               0, 0},
                      KindCase{"SingleEntity",
                               [](UIWorld& w, int& runs) {
                                   return Keep(CreateAndRegisterSingleCollector(w.contexts.game(), w.contexts.scena(),
                                                                                GameMatcher::Alien(), Counting(runs)));
                               },
                               1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The action needs the collector that is created together with it, so it captures the pointer
// variable by reference. The pointer is null during registration and is filled in straight
// afterwards, which is early enough because actions run only in Frame.
TEST(Registration, SafeActionReadsTheSnapshotOfTheFrame) {
    UIWorld w;
    std::vector<GameEntity*> read;
    SafeCollector<GameEntity>* collector = nullptr;
    auto registration = CreateAndRegisterSafeCollector(w.contexts.game(), w.contexts.scena(), GameMatcher::Alien(),
                                                       Action([&] { read = collector->SafeEntities(); }));
    collector = registration.get();
    ScenaEntity* entity = registration.entity();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->eventCollector()->Collector, collector);
    EXPECT_TRUE(entity->hasOnTriggerAction());

    GameEntity* a = w.Alien();
    GameEntity* b = w.Alien();
    // Taken while the collector still holds the alien, so the count includes that hold; the frame
    // must release it, which leaves one less.
    const int collected = a->retainCount();
    w.Frame();
    EXPECT_EQ(read, (std::vector<GameEntity*>{a, b}));
    EXPECT_EQ(a->retainCount(), collected - 1);  // the snapshot does not retain
}

// Three registrations watch the same flag, so one alien marks them all as changed before the walk
// starts. The first action then alters the set being walked, which must neither run an ended
// registration nor skip a later one.
TEST(Registration, ActionsRegisterAndEndOthersDuringTheWalk) {
    UIWorld w;
    std::vector<std::string> ran;
    // Both start empty and are declared ahead of the first action, which captures them by
    // reference and assigns or ends them while it runs.
    CollectorRegistration<TriggerCollector<GameEntity>> second;
    CollectorRegistration<SingleEntityCollector<GameEntity>> added;
    ScenaContext& scena = w.contexts.scena();
    GameContext& game = w.contexts.game();

    auto first = CreateAndRegisterTriggerCollector(game, scena, GameMatcher::Alien(), Action([&] {
                                                       ran.push_back("first");
                                                       // Ends the next registration, whose collector has changed too,
                                                       // and makes a new one that starts changed.
                                                       second.Unregister();
                                                       added = CreateAndRegisterSingleCollector(
                                                           game, scena, GameMatcher::Player(),
                                                           Action([&] { ran.push_back("added"); }));
                                                   }));
    second =
        CreateAndRegisterTriggerCollector(game, scena, GameMatcher::Alien(), Action([&] { ran.push_back("second"); }));
    auto third =
        CreateAndRegisterTriggerCollector(game, scena, GameMatcher::Alien(), Action([&] { ran.push_back("third"); }));

    w.Alien();
    w.Frame();
    // The third still runs although its predecessor was removed in mid-walk, so the walk does not
    // lose its place.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(second);
    // The new registration waits for the next walk.
    ran.clear();
    // No player is ever created: the added action runs only because a single-entity collector
    // starts changed. The first and third stay silent, having had no change since the last frame.
    w.Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"added"}));
}

// The registration is declared before it is assigned because its own action refers to it. The
// action ends it while being called from it, and the second alien shows that the end holds, as
// runs stays at 1.
TEST(Registration, ActionMayEndItsOwnRegistration) {
    UIWorld w;
    int runs = 0;
    CollectorRegistration<TriggerCollector<GameEntity>> self;
    self = CreateAndRegisterTriggerCollector(w.contexts.game(), w.contexts.scena(), GameMatcher::Alien(), Action([&] {
                                                 ++runs;
                                                 self.Unregister();
                                             }));
    w.Alien();
    w.Frame();
    w.Alien();
    w.Frame();
    EXPECT_EQ(runs, 1);
}

// Contexts reuse destroyed entities, so the pointer a stale registration remembers can later
// belong to someone else. Unregister must notice that its own entity is gone and do nothing to the
// new owner.
TEST(Registration, EndingAfterItsEntityWasReusedLeavesTheNewOwnerAlone) {
    UIWorld w;
    int runs = 0;
    auto stale =
        CreateAndRegisterTriggerCollector(w.contexts.game(), w.contexts.scena(), GameMatcher::Alien(), Counting(runs));
    ScenaEntity* entity = stale.entity();
    entity->Destroy();
    EXPECT_EQ(stale.entity(), nullptr);
    auto fresh =
        CreateAndRegisterTriggerCollector(w.contexts.game(), w.contexts.scena(), GameMatcher::Alien(), Counting(runs));
    // Without reuse the test would prove nothing, so it stops here if the context hands out a
    // different entity.
    ASSERT_EQ(fresh.entity(), entity);  // the context reused the entity
    stale.Unregister();
    w.Alien();
    w.Frame();
    // Both registrations share one counter: 0 would mean that the stale one took the fresh entity
    // with it, and 2 that the stale collector still ran.
    EXPECT_EQ(runs, 1);
}

// Writes its name to a log shared by the screens, so the log shows who was driven and in which
// order. It keeps only a reference, so the log must outlive the screen. The name is written before
// the optional hook runs, so the entry stands whatever the hook changes.
class RecordingScreen final : public IReactiveUI {
public:
    RecordingScreen(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    void ManageLifecycle() override {
        _log.push_back(_name);
        if (onLifecycle) onLifecycle();
    }
    std::function<void()> onLifecycle;

private:
    std::vector<std::string>& _log;
    std::string _name;
};

// The trigger uses a single-entity collector, which starts changed, so it logs in the first frame
// without an alien and stays quiet in the second. The screens need no change at all: a is logged
// in both frames.
TEST(ReactiveUIInvoker, DrivesEveryReactiveObjectEachFrameAfterTheTriggers) {
    UIWorld w;
    std::vector<std::string> log;
    RecordingScreen a(log, "a"), b(log, "b"), late(log, "late");
    ScenaContext& scena = w.contexts.scena();
    auto trigger = CreateAndRegisterSingleCollector(w.contexts.game(), scena, GameMatcher::Alien(),
                                                    Action([&] { log.push_back("trigger"); }));
    scena.CreateEntity()->AddReactive(&a);
    ScenaEntity* bEntity = scena.CreateEntity();
    bEntity->AddReactive(&b);
    // A screen that adds another during the walk, and ends its neighbour.
    a.onLifecycle = [&] {
        // The hook runs in every frame, but the null check lets it act only in the first, so b is
        // destroyed once and late is added once.
        if (bEntity != nullptr) {
            bEntity->Destroy();
            bEntity = nullptr;
            scena.CreateEntity()->AddReactive(&late);
        }
    };
    w.Frame();
    // The entity of b was destroyed before its turn, so b is not driven, and late, added during
    // the walk, is not driven until the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"trigger", "a"}));
    log.clear();
    w.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

// The walk holds the entities it visits so that actions can end them safely. An exception leaves
// the walk early, and those holds must be given back on that path too, or the entity's retain
// count would grow with each failure.
TEST(Registration, FailingActionReleasesTheWalkedEntities) {
    UIWorld w;
    auto failing = CreateAndRegisterTriggerCollector(w.contexts.game(), w.contexts.scena(), GameMatcher::Alien(),
                                                     Action([] { throw std::runtime_error("action"); }));
    ScenaEntity* entity = failing.entity();
    // Measured before the frame, so any hold the aborted walk forgot to release would show as a
    // higher count afterwards.
    const int held = entity->retainCount();
    w.Alien();
    EXPECT_THROW(w.Frame(), std::runtime_error);
    EXPECT_EQ(entity->retainCount(), held);
    // Merged before the action ran: the failure is not repeated in the next frame.
    EXPECT_NO_THROW(w.Frame());
}

}  // namespace
}  // namespace bix::testing
