// Mixing 20 voices (looping tones at different pitches, half of them placed in space) for one
// second of output, in the device's blocks of 1024 frames. The time per iteration stands against
// the second it fills; "realtime_factor" is how many seconds of sound are mixed per second.
// Reports the allocations per mixed block once warm (expected: 0).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/testing/SyntheticSound.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_Mix20VoicesOneSecond(benchmark::State& state) {
    using namespace engine;
    Mixer mixer;
    MixBatch batch;
    batch.listener.present = true;
    const auto clip = testing::toneClip(kMixRate * 2, 330.0f, 4000);
    for (int i = 0; i < 20; ++i) {
        VoiceParams& v = batch.voices.emplace_back();
        v.clip = clip;
        v.play = VoicePlay::Playing;
        v.cue = 1;
        v.loop = true;
        v.pitch = 0.7f + 0.037f * static_cast<float>(i);
        v.pan = -1.0f + 0.1f * static_cast<float>(i);
        v.spatialBlend = i % 2 ? 1.0f : 0.0f;
        v.position = {static_cast<float>(i) - 10.0f, 0.0f, 0.0f};
        v.maxDistance = 40.0f;
    }
    mixer.take(batch);
    std::vector<std::int16_t> out(Mixer::kBlockFrames * kMixChannels);
    mixer.render(out.data(), Mixer::kBlockFrames);  // warm
    constexpr int kBlocks = (kMixRate + Mixer::kBlockFrames - 1) / Mixer::kBlockFrames;
    bix::testing::AllocationScope allocations;
    for (auto _ : state) {
        for (int b = 0; b < kBlocks; ++b) mixer.render(out.data(), Mixer::kBlockFrames);
        benchmark::DoNotOptimize(out.data());
    }
    const double blocks = static_cast<double>(state.iterations()) * kBlocks;
    state.counters["allocs_per_block"] = static_cast<double>(allocations.allocations()) / blocks;
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlocks * Mixer::kBlockFrames / kMixRate,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix20VoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
