// The event systems: a listener hears a change once per run, with the values at the call, in the
// fixed order of its context's group; every dispatch works on copies.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "generated/Contexts.h"
#include "generated/contexts/input/InputEventSystems.h"
#include "generated/game/GameEventSystems.h"

namespace bix {
namespace {

// One listener of many kinds that logs every call, with an optional action run inside a callback.
struct Probe final : IGamePositionListener,
                     ILandedListener,
                     ILandedRemovedListener,
                     ITargetListener,
                     ITargetRemovedListener,
                     IDeadListener,
                     IGameDestroyListener,
                     IAnyBlockedByRemovedListener,
                     IGameAnyAssetListener,
                     IVelocityListener {
    explicit Probe(std::vector<std::string>& log, std::string name = "p") : log(log), name(std::move(name)) {}
    void Log(const std::string& what, GameEntity* e) {
        log.push_back(name + " " + what + " " + std::to_string(e->creationIndex()));
        if (during) during(e);
    }
    void OnPosition(GameEntity* e, Vector3 position) override {
        Log("OnPosition(" + std::to_string(static_cast<int>(position.x)) + ")", e);
    }
    void OnLanded(GameEntity* e) override { Log("OnLanded", e); }
    void OnLandedRemoved(GameEntity* e) override { Log("OnLandedRemoved", e); }
    void OnTarget(GameEntity* e, GameEntity* target) override {
        Log("OnTarget(" + std::to_string(target->creationIndex()) + ")", e);
    }
    void OnTargetRemoved(GameEntity* e) override { Log("OnTargetRemoved", e); }
    void OnDead(GameEntity* e) override { Log("OnDead", e); }
    void OnDestroy(GameEntity* e) override { Log("OnDestroy", e); }
    void OnAnyBlockedByRemoved(GameEntity* e) override { Log("OnAnyBlockedByRemoved", e); }
    void OnAnyAsset(GameEntity* e, int iD) override { Log("OnAnyAsset(" + std::to_string(iD) + ")", e); }
    void OnVelocity(GameEntity* e, Vector2 value) override {
        Log("OnVelocity(" + std::to_string(static_cast<int>(value.x)) + ")", e);
    }

    std::vector<std::string>& log;
    std::string name;
    std::function<void(GameEntity*)> during;
};

class EventSystemsTest : public ::testing::Test {
protected:
    GameEntity* Make() { return game.CreateEntity(); }
    std::vector<std::string> Run() {
        log.clear();
        systems.Execute();
        return log;
    }

    Contexts contexts;
    GameContext& game = contexts.game();
    GameEventSystems systems{contexts};
    std::vector<std::string> log;
    Probe p{log, "p"}, q{log, "q"};
};

using Log = std::vector<std::string>;

TEST_F(EventSystemsTest, ChangesOfOneFrameAreHeardOnceWithTheValuesAtTheRun) {
    struct Scenario {
        const char* what;
        std::function<void(GameEntity*, GameEntity*)> change;  // the entity with listeners, a second entity
        Log heard;
    };
    const Scenario scenarios[] = {
        {"three replacements, the last value",
         [](GameEntity* e, GameEntity*) {
             e->ReplacePosition(Vector3{1, 0, 0});
             e->ReplacePosition(Vector3{2, 0, 0});
             e->ReplacePosition(Vector3{3, 0, 0});
         },
         {"p OnPosition(3) 0"}},
        {"replacement with the same value",
         [](GameEntity* e, GameEntity*) {
             e->ReplacePosition(Vector3{3, 0, 0});
         },
         {"p OnPosition(3) 0"}},
        {"added then removed",
         [](GameEntity* e, GameEntity*) {
             e->RemovePosition();
             e->AddPosition(Vector3{4, 0, 0});
             e->RemovePosition();
         },
         {}},
        {"flag set then cleared",
         [](GameEntity* e, GameEntity*) {
             e->isLanded(true);
             e->isLanded(false);
         },
         {"p OnLandedRemoved 0"}},
        {"flag set, cleared and set again",
         [](GameEntity* e, GameEntity*) {
             e->isLanded(true);
             e->isLanded(false);
             e->isLanded(true);
         },
         {"p OnLanded 0"}},
        {"replacing a target", [](GameEntity* e, GameEntity* other) { e->ReplaceTarget(other); }, {"p OnTarget(1) 0"}},
    };
    GameEntity* e = Make();
    GameEntity* other = Make();
    e->AddPosition(Vector3{0, 0, 0});
    e->AddTarget(other);
    e->AddGamePositionListener(&p);
    e->AddLandedListener(&p);
    e->AddLandedRemovedListener(&p);
    e->AddTargetListener(&p);
    e->AddTargetRemovedListener(&p);
    Run();  // deliver the set-up
    for (const Scenario& s : scenarios) {
        s.change(e, other);
        EXPECT_EQ(Run(), s.heard) << s.what;
    }
}

TEST_F(EventSystemsTest, SystemsRunInTheirFixedOrder) {
    GameEntity* e = Make();
    e->AddGameDestroyListener(&p);
    e->AddDeadListener(&p);
    e->AddVelocityListener(&p);
    e->AddLandedListener(&p);
    Run();
    // Changed in reverse order of the group: heard Dead first and Destroy last.
    e->isDestroy(true);
    e->isLanded(true);
    e->ReplaceVelocity(Vector2{5, 0});
    e->isDead(true);
    EXPECT_EQ(Run(), (Log{"p OnDead 0", "p OnVelocity(5) 0", "p OnLanded 0", "p OnDestroy 0"}));

    // A callback's change to a later system's component comes in the same run; to an earlier
    // system's component, in the next run.
    e->isLanded(false);
    bool changed = false;
    p.during = [&changed](GameEntity* entity) {
        if (changed || !entity->isLanded()) return;
        changed = true;
        entity->ReplaceVelocity(Vector2{7, 0});  // Velocity runs before Landed: next run
        entity->isDestroy(false);
        entity->isDestroy(true);  // Destroy runs last: this run
    };
    e->isLanded(true);
    EXPECT_EQ(Run(), (Log{"p OnLanded 0", "p OnDestroy 0"}));
    p.during = nullptr;
    EXPECT_EQ(Run(), (Log{"p OnVelocity(7) 0"}));
}

TEST_F(EventSystemsTest, ListenersMayRegisterAndUnregisterDuringACallback) {
    GameEntity* a = Make();
    GameEntity* b = Make();
    Probe r{log, "r"};
    for (GameEntity* e : {a, b}) {
        e->AddGamePositionListener(&p);
        e->AddGamePositionListener(&q);
    }
    // p unregisters itself from every entity at its first call, and registers r on a; the copy of
    // a's list under way still calls q, and r is first heard in a later copy.
    p.during = [&](GameEntity*) {
        a->RemoveGamePositionListener(&p);
        b->RemoveGamePositionListener(&p);
        a->AddGamePositionListener(&r);
        p.during = nullptr;
    };
    a->AddPosition(Vector3{1, 0, 0});
    b->AddPosition(Vector3{2, 0, 0});
    EXPECT_EQ(Run(), (Log{"p OnPosition(1) 0", "q OnPosition(1) 0", "q OnPosition(2) 1"}));
    a->ReplacePosition(Vector3{3, 0, 0});
    EXPECT_EQ(Run(), (Log{"q OnPosition(3) 0", "r OnPosition(3) 0"}));
}

TEST_F(EventSystemsTest, MissingComponentsAreSkipped) {
    GameEntity* a = Make();
    GameEntity* b = Make();
    a->AddGamePositionListener(&p);
    b->AddGamePositionListener(&q);
    // Removed before the run: the filter drops the entity.
    a->AddPosition(Vector3{1, 0, 0});
    a->RemovePosition();
    EXPECT_EQ(Run(), Log{});

    // Removed by an earlier callback of the same run: the later entity is skipped, not read.
    p.during = [&](GameEntity*) { b->RemoveGamePositionListener(&q); };
    a->AddPosition(Vector3{1, 0, 0});
    b->AddPosition(Vector3{2, 0, 0});
    EXPECT_EQ(Run(), (Log{"p OnPosition(1) 0"}));

    p.during = [&](GameEntity*) { b->RemovePosition(); };
    b->AddGamePositionListener(&q);
    a->ReplacePosition(Vector3{3, 0, 0});
    b->ReplacePosition(Vector3{4, 0, 0});
    EXPECT_EQ(Run(), (Log{"p OnPosition(3) 0"}));
}

TEST_F(EventSystemsTest, DestroyedEntitiesReachOnlyTheAnyRemovedKind) {
    GameEntity* holder = Make();
    holder->AddAnyBlockedByRemovedListener(&p);
    GameEntity* e = Make();
    e->AddBlockedBy(nullptr);
    e->AddDeadListener(&q);
    Run();
    e->isDead(true);
    e->Destroy();
    EXPECT_EQ(Run(), (Log{"p OnAnyBlockedByRemoved 1"}));
}

TEST_F(EventSystemsTest, AnyKindCallsEveryHolderForEveryChangedEntity) {
    GameEntity* h1 = Make();
    GameEntity* h2 = Make();
    h1->AddGameAnyAssetListener(&p);
    h2->AddGameAnyAssetListener(&q);
    GameEntity* e = Make();
    EXPECT_EQ(Run(), Log{});
    e->AddAsset(9);
    h1->AddAsset(4);  // a holder that changes hears itself
    EXPECT_EQ(Run(), (Log{"p OnAnyAsset(9) 2", "q OnAnyAsset(9) 2", "p OnAnyAsset(4) 0", "q OnAnyAsset(4) 0"}));
}

TEST_F(EventSystemsTest, AThrowingListenerEndsItsSystemsRunWithoutRedelivery) {
    GameEntity* a = Make();
    GameEntity* b = Make();
    a->AddGamePositionListener(&p);
    b->AddGamePositionListener(&p);
    p.during = [](GameEntity*) { throw std::runtime_error("listener failed"); };
    a->AddPosition(Vector3{1, 0, 0});
    b->AddPosition(Vector3{2, 0, 0});
    const int retained = a->retainCount();  // the context, its groups and the collector
    EXPECT_THROW(systems.Execute(), std::runtime_error);
    EXPECT_EQ(log, (Log{"p OnPosition(1) 0"}));
    p.during = nullptr;
    EXPECT_EQ(Run(), Log{});
    EXPECT_EQ(a->retainCount(), retained - 1);  // the system released what it held, the collector too
}

// The Input group in its order: any-tick first, the movement release last.
struct InputProbe final : IInputAnyTickListener,
                          IInputPositionListener,
                          IAnyMovementReleasedListener,
                          IAnyMovementPivotListener {
    std::vector<std::string> calls;
    void OnAnyTick(InputEntity*, float tick) override { calls.push_back("OnAnyTick " + std::to_string(tick)); }
    void OnPosition(InputEntity*, Vector3) override { calls.push_back("OnPosition"); }
    void OnAnyMovementReleased(InputEntity*) override { calls.push_back("OnAnyMovementReleased"); }
    void OnAnyMovementPivot(InputEntity*, Vector2) override { calls.push_back("OnAnyMovementPivot"); }
};

TEST(InputEventSystems, RunInTheirOrder) {
    Contexts contexts;
    InputEventSystems systems(contexts);
    InputProbe probe;
    InputEntity* e = contexts.input().CreateEntity();
    e->AddInputAnyTickListener(&probe);
    e->AddInputPositionListener(&probe);
    e->AddAnyMovementReleasedListener(&probe);
    e->AddAnyMovementPivotListener(&probe);
    e->isMovementReleased(true);
    e->AddMovementPivot(Vector2{});
    e->AddPosition(Vector3{});
    e->AddTick(0.5f);
    systems.Execute();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"OnAnyTick 0.500000", "OnPosition", "OnAnyMovementPivot",
                                                     "OnAnyMovementReleased"}));
}

}  // namespace
}  // namespace bix
