// One engine frame with 1 000 behaviours that take part in the frame pass, with and without a
// routine each. Reports the allocations per warm frame (expected: 0).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

// Times whole engine frames over 1000 objects that each carry one Spinner, and fails the run if a
// warm frame allocates. runFrames builds the engine, starts a routine on each Spinner if asked,
// and runs ten untimed frames so that first-use allocations fall outside the count.
class Spinner final : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::Frame;
    float angle = 0.0f;

protected:
    void onFrame() override { angle += 90.0f * world().clock().delta(); }
};

// Never finishes, so every routine started is still live in each measured frame. The co_await is
// what hands control back; without it the loop would spin forever. The Spinner is held by
// reference and must outlive the routine.
Routine pulse(Spinner& s) {
    for (;;) {
        s.angle *= 0.5f;
        co_await NextFrame{};
    }
}

void runFrames(benchmark::State& state, bool withRoutines) {
    HeadlessBackend backend;
    auto engine = std::make_unique<Engine>(backend);
    for (int i = 0; i < 1000; ++i) {
        Spinner& s = engine->world().create("Spinner").add<Spinner>();
        if (withRoutines) s.startRoutine(pulse(s));
    }
    for (int i = 0; i < 10; ++i) engine->runFrame();  // warm up
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        bix::testing::AllocationScope scope;
        engine->runFrame();
        allocations += scope.allocations();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    // Tests the raw total, since one allocation in many frames would barely show in the average.
    if (allocations != 0) state.SkipWithError("a warm frame allocated");
}

void BM_FrameOf1000Behaviours(benchmark::State& state) { runFrames(state, false); }
void BM_FrameOf1000BehavioursWithRoutines(benchmark::State& state) { runFrames(state, true); }

BENCHMARK(BM_FrameOf1000Behaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOf1000BehavioursWithRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
