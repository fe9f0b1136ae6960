/*
 * Times one update pass of the callback scheduler after a warm-up pass and reports an error if the
 * timed passes allocate. The scheduler is driven through static calls, so its state outlives the
 * benchmark function. It is therefore reset on entry, and again at the end because the clock and
 * the receiver it was given are locals.
 */
#include <benchmark/benchmark.h>

#include "framework/jobs/CallbackManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

class Counter : public bix::ICallbackReceiver {
public:
    long calls = 0;
    void OnCallback(int, float) override { ++calls; }
};

class FixedClock : public bix::IFrameClock {
public:
    int FrameCount() const override { return 1; }
    float DeltaTime() const override { return 1.0f / 60.0f; }
    float UnscaledDeltaTime() const override { return 1.0f / 60.0f; }
};

// 10,000 scheduled jobs (per-frame, repeating and long periodic ones) advanced by one update pass.
void BM_AdvanceTenThousandJobsOneFrame(benchmark::State& state) {
    bix::CallbackManager::ResetForTests();
    FixedClock clock;
    bix::CallbackManager::SetClock(&clock);
    Counter receiver;
    const int jobs = static_cast<int>(state.range(0));
    for (int i = 0; i < jobs; ++i) {
        // The jobs are split by index: with 10,000 of them, 3,334 take the first case and 3,333
        // each of the other two.
        switch (i % 3) {
            case 0:
                bix::CallbackManager::OnUpdate(&receiver, i);
                break;
            case 1:
                bix::CallbackManager::RepeatCallback(&receiver, i, 0.5f);
                break;
            default:
                bix::CallbackManager::PeriodicCallback(&receiver, i, 1.0e9f);
                break;
        }
    }
    bix::CallbackManager::Update();  // warm

    const bix::testing::AllocationScope scope;
    for (auto _ : state) {
        bix::CallbackManager::Update();
        benchmark::DoNotOptimize(receiver.calls);
    }
    // Read before the counters are filled, since inserting into that map can itself allocate.
    const std::size_t allocations = scope.allocations();
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a warm pass allocated");
    state.SetItemsProcessed(state.iterations() * jobs);
    bix::CallbackManager::ResetForTests();
}
BENCHMARK(BM_AdvanceTenThousandJobsOneFrame)->Arg(10000);

}  // namespace
