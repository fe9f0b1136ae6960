// One physics step of a settled pile of 300 balls and its contact dispatch to the balls' scripts.
// Reports the allocations of our layer per warm step (expected: 0; Box2D's own allocators use
// malloc and are not counted) and the contact hooks dispatched per step.

#include <benchmark/benchmark.h>

#include "engine/testing/PhysicsPile.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_PhysicsStep300(benchmark::State& state) {
    engine::World world;
    engine::PhysicsWorld2D& physics = engine::testing::buildPile(world, 300);
    const std::uint64_t heardBefore = engine::testing::ContactCounter::heard;
    bix::testing::AllocationScope allocations;
    for (auto _ : state) physics.step(1.0f / 60.0f);
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(allocations.allocations()) / steps;
    state.counters["hooks_per_step"] =
        static_cast<double>(engine::testing::ContactCounter::heard - heardBefore) / steps;
}
BENCHMARK(BM_PhysicsStep300)->Unit(benchmark::kMicrosecond);

}  // namespace
