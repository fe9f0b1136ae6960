// Hot accessors of the Game context once warm: every loop must run without allocating.

#include <benchmark/benchmark.h>

#include <vector>

#include "generated/game/GameContext.h"
#include "tests/support/AllocationCounter.h"

namespace {

using bix::GameContext;
using bix::GameEntity;

std::vector<GameEntity*> MakeEntities(GameContext& context, int count) {
    std::vector<GameEntity*> entities;
    for (int i = 0; i < count; ++i) {
        GameEntity* e = context.CreateEntity();
        e->AddPosition(bix::Vector3{static_cast<float>(i), 0, 0});
        entities.push_back(e);
    }
    return entities;
}

void ReportAllocations(benchmark::State& state, const bix::testing::AllocationScope& scope) {
    const auto allocations = scope.allocations();
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a warm loop allocated");
}

// ReplacePosition on 1000 entities with a group watching Position: the pooled path.
void BM_ReplacePosition(benchmark::State& state) {
    GameContext context;
    auto& group = context.GetGroup(bix::GameMatcher::Position());
    auto entities = MakeEntities(context, 1000);
    for (GameEntity* e : entities) e->ReplacePosition(bix::Vector3{1, 1, 1});  // warm the pool
    const bix::testing::AllocationScope scope;
    float x = 0;
    for (auto _ : state) {
        for (GameEntity* e : entities) e->ReplacePosition(bix::Vector3{x, 0, 0});
        x += 1;
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(group.count());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReplacePosition);

// Getter and has on the hot path.
void BM_ReadPosition(benchmark::State& state) {
    GameContext context;
    auto entities = MakeEntities(context, 1000);
    const bix::testing::AllocationScope scope;
    for (auto _ : state) {
        float sum = 0;
        for (GameEntity* e : entities) {
            if (e->hasPosition()) sum += e->position()->Position.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocations(state, scope);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadPosition);

// A per-frame flag written for every holder, changing on every second write.
void BM_FlagToggle(benchmark::State& state) {
    GameContext context;
    auto& group = context.GetGroup(bix::GameMatcher::OnScreen());
    auto entities = MakeEntities(context, 1000);
    bool value = true;
    for (int warm = 0; warm < 3; ++warm) {  // one full cycle grows the group's tables
        for (GameEntity* e : entities) e->isOnScreen(value);
        value = !value;
    }
    const bix::testing::AllocationScope scope;
    for (auto _ : state) {
        value = !value;
        for (GameEntity* e : entities) {
            e->isOnScreen(value);
            e->isOnScreen(value);  // unchanged: no event
        }
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(group.count());
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FlagToggle);

// Add and remove a short-lived event component on a warm pool.
void BM_AddRemoveTargetViewport(benchmark::State& state) {
    GameContext context;
    GameEntity* e = context.CreateEntity();
    e->AddTargetViewport(0.2f, 0.5f);
    e->RemoveTargetViewport();
    const bix::testing::AllocationScope scope;
    for (auto _ : state) {
        e->AddTargetViewport(0.2f, 0.5f);
        e->RemoveTargetViewport();
    }
    ReportAllocations(state, scope);
}
BENCHMARK(BM_AddRemoveTargetViewport);

// The context-level unique lookup, read by many systems.
void BM_PlayerEntity(benchmark::State& state) {
    GameContext context;
    MakeEntities(context, 1000);
    context.isPlayer(true);
    benchmark::DoNotOptimize(context.playerEntity());
    const bix::testing::AllocationScope scope;
    for (auto _ : state) benchmark::DoNotOptimize(context.playerEntity());
    ReportAllocations(state, scope);
}
BENCHMARK(BM_PlayerEntity);

}  // namespace
