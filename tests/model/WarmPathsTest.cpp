// Once warm, the hot paths of the typed layer allocate nothing.

#include <gtest/gtest.h>

#include <vector>

#include "generated/Contexts.h"
#include "generated/game/GameEventSystems.h"
#include "tests/support/AllocationCounter.h"

namespace bix {
namespace {

// One object listens to all three events and adds them into a single total, which the test
// compares with the number of events it expects.
struct Counter final : IGamePositionListener, ILandedListener, IGameAnyAssetListener {
    int calls = 0;
    void OnPosition(GameEntity*, Vector3) override { ++calls; }
    void OnLanded(GameEntity*) override { ++calls; }
    void OnAnyAsset(GameEntity*, int) override { ++calls; }
};

TEST(WarmPaths, AccessorsAndDispatchAllocateNothing) {
    Contexts contexts;
    GameContext& game = contexts.game();
    GameEventSystems systems(contexts);
    Counter counter;
    std::vector<GameEntity*> entities;
    for (int i = 0; i < 64; ++i) {
        GameEntity* e = game.CreateEntity();
        e->AddPosition(Vector3{});
        e->AddGamePositionListener(&counter);
        e->AddLandedListener(&counter);
        entities.push_back(e);
    }
    // One entity holds this listener, yet it hears the asset changes of all 64.
    entities[0]->AddGameAnyAssetListener(&counter);
    auto frame = [&](float x) {
        for (GameEntity* e : entities) {
            e->ReplacePosition(Vector3{x, 0, 0});
            // The listener hears Landed only when the flag becomes true. It is true after the
            // three warm frames, so the ten measured ones start by clearing it and raise it five
            // times.
            e->isLanded(!e->isLanded());
            e->ReplaceAsset(static_cast<int>(x));
            // Added and removed in the same pass, so the next frame can add it again.
            e->AddTargetViewport(0.0f, 1.0f);
            e->RemoveTargetViewport();
            (void)game.playerEntity();
        }
        systems.Execute();
    };
    for (int warm = 0; warm < 3; ++warm) frame(static_cast<float>(warm));
    // The count shows that the measured frames did dispatch, as zero allocations would also result
    // from doing nothing: 640 + 640 + 320 = 1600 calls.
    const int before = counter.calls;
    const testing::AllocationScope scope;
    for (int i = 0; i < 10; ++i) frame(static_cast<float>(10 + i));
    EXPECT_EQ(scope.allocations(), 0u);
    // Every frame: 64 positions and 64 assets heard by the one holder; Landed on every second frame.
    EXPECT_EQ(counter.calls - before, 10 * 64 + 10 * 64 + 5 * 64);
}

}  // namespace
}  // namespace bix
