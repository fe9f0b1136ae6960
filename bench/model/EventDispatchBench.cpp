// One frame of the Game event systems with 1000 moved entities, each with one position listener.

#include <benchmark/benchmark.h>

#include <vector>

#include "generated/Contexts.h"
#include "generated/game/GameEventSystems.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Counts its calls so that the benchmark can tell whether the dispatch ran. One object listens to
// all 1000 entities, so a frame that reaches every listener adds 1000.
struct Counter final : bix::IGamePositionListener {
    long calls = 0;
    void OnPosition(bix::GameEntity*, bix::Vector3) override { ++calls; }
};

void BM_PositionDispatch(benchmark::State& state) {
    bix::Contexts contexts;
    bix::GameEventSystems systems(contexts);
    Counter counter;
    std::vector<bix::GameEntity*> entities;
    for (int i = 0; i < 1000; ++i) {
        bix::GameEntity* e = contexts.game().CreateEntity();
        e->AddPosition(bix::Vector3{});
        e->AddGamePositionListener(&counter);
        entities.push_back(e);
    }
    // Two frames outside the timed loop, so that what grows on first use has grown before the
    // allocation count starts.
    for (int warm = 0; warm < 2; ++warm) {
        for (bix::GameEntity* e : entities) e->ReplacePosition(bix::Vector3{1, 0, 0});
        systems.Execute();
    }
    const bix::testing::AllocationScope scope;
    float x = 0;
    for (auto _ : state) {
        // x moves on so that a frame writes other positions than the frame before it.
        x += 1;
        for (bix::GameEntity* e : entities) e->ReplacePosition(bix::Vector3{x, 0, 0});
        systems.Execute();
    }
    // Read before the counters are written, since adding a counter to the state may itself
    // allocate.
    const auto allocations = scope.allocations();
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a warm frame allocated");
    // One full dispatch makes 1000 calls; the warm frames count here too.
    if (counter.calls < 1000) state.SkipWithError("listeners were not called");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PositionDispatch);

}  // namespace
