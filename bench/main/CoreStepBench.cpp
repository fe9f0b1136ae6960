// One frame of the system tree as it stands, in the menu: the clock's ticks, the scene and mode
// systems, the event systems and the cleanups.

#include <benchmark/benchmark.h>

#include "engine/core/Analytics.h"
#include "engine/core/FrameClock.h"
#include "engine/scene/World.h"
#include "generated/Contexts.h"
#include "main/Core.h"
#include "model/contexts/input/InputContextExtension.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_CoreStep(benchmark::State& state) {
    engine::World world;  // the physics pass steps its world
    engine::FrameClock clock;
    bix::Contexts contexts;
    bix::Core core(contexts, clock, engine::Analytics::silent());
    bix::InputContextExtension::CreateChangeToMainMenuInput(contexts.input());
    for (int i = 0; i < 10; ++i) {
        clock.beginFrame(1.0f / 60.0f, 0.0);
        core.Step();
    }
    bix::testing::AllocationScope allocations;
    for (auto _ : state) {
        clock.beginFrame(1.0f / 60.0f, 0.0);
        core.Step();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.allocations()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CoreStep);

}  // namespace
