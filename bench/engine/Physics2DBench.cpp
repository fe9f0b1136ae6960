// One physics step of a settled pile of 300 balls and its contact dispatch to the balls' scripts.
// Reports the allocations of our layer per warm step (expected: 0; Box2D's own allocators use
// malloc and are not counted) and the contact hooks dispatched per step. And the teardown of a
// long edge collider, at N and 2N segments.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

namespace {

// A ground's edge collider torn down: an object with an edge of `points` points (one fixture a
// segment), on the static body the physics makes for it (`onBody` false), or a child of a static
// body that stays, built and then destroyed. The seconds of the destruction alone.
double EdgeTeardownSeconds(int points, bool onBody) {
    engine::World world;
    engine::PhysicsWorld2D& physics = engine::PhysicsWorld2D::of(world);
    physics.autoStep = false;
    engine::SceneObject* body = nullptr;
    if (onBody) {
        body = &world.create("Body");
        body->add<engine::Body2D>().setType(engine::BodyType2D::Static);
    }
    engine::SceneObject& ground = world.create("Ground", body ? &body->transform() : nullptr);
    std::vector<engine::Vec2> line;
    line.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) line.push_back({0.5f * static_cast<float>(i), 0.3f * static_cast<float>(i % 3)});
    ground.add<engine::EdgeShape2D>().setPoints(line);
    physics.step(0.0f);  // builds the fixtures
    const auto start = std::chrono::steady_clock::now();
    world.destroyNow(ground);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The teardown of an edge of N points (N at a ground's most points) and of 2N: linear in the
// segments, so twice the points take at most 2.5 times as long (the best of five runs of each).
void BM_EdgeTeardown(benchmark::State& state, bool onBody) {
    const int n = static_cast<int>(state.range(0));
    double once = 0.0, twice = 0.0;
    for (auto _ : state) {
        once = twice = 1e9;
        for (int run = 0; run < 5; ++run) {
            once = std::min(once, EdgeTeardownSeconds(n, onBody));
            twice = std::min(twice, EdgeTeardownSeconds(2 * n, onBody));
        }
        state.SetIterationTime(once + twice);
    }
    state.counters["N_ms"] = 1e3 * once;
    state.counters["2N_ms"] = 1e3 * twice;
    state.counters["ratio"] = twice / once;
    if (twice > 2.5 * once) state.SkipWithError("twice the segments took more than 2.5 times as long");
}
// The most points a level's ground may have.
constexpr int kGroundPoints = 4096;
BENCHMARK_CAPTURE(BM_EdgeTeardown, ImplicitBody, false)
    ->Arg(kGroundPoints)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EdgeTeardown, ChildOfAStaticBody, true)
    ->Arg(kGroundPoints)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
