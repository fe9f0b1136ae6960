// One step of a clip player whose looping clip crowds N events into a ten-thousandth of a second,
// so that a frame of 1/60 s wraps it over a hundred times: each event reaches the object's
// behaviour once a step, so the step grows linearly with N (reported as BigO) up to the most events
// a clip may hold. Reports the deliveries per step (expected: N) and the allocations per warm step
// (expected: 0).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

class Receiver final : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
    std::int64_t calls = 0;
    void Hit(int) { ++calls; }
    template <class M>
    static void methods(M& m) {
        m("Hit", &Receiver::Hit);
    }
};

std::string CrowdedClip(std::int64_t events) {
    constexpr double kLength = 0.0001;
    std::string json = R"({"length":0.0001,"wrap":"loop","events":[)";
    for (std::int64_t i = 0; i < events; ++i)
        json += std::string(i ? "," : "") + R"({"time":)" +
                std::to_string(kLength * static_cast<double>(i) / static_cast<double>(events)) +
                R"(,"method":"Hit","int":)" + std::to_string(i) + "}";
    return json + "]}";
}

void BM_CrowdedClipStep(benchmark::State& state) {
    const std::int64_t events = state.range(0);
    HeadlessBackend backend;
    auto engine = std::make_unique<Engine>(backend);
    World& world = engine->world();
    world.catalog().add<Receiver>("Receiver");
    std::string error;
    auto clip = Clip::parse(CrowdedClip(events), "Crowded.clip.json", world.assets(), error);
    if (!clip) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneObject& object = world.create("Animated");
    Receiver& receiver = object.add<Receiver>();
    ClipPlayer& player = object.add<ClipPlayer>();
    player.playOnEnable = false;
    player.addClip(clip, "Crowded");
    player.play("Crowded");
    for (int i = 0; i < 10; ++i) player.advance(1.0f / 60.0f);  // warm up
    std::size_t allocations = 0;
    std::int64_t steps = 0;
    const std::int64_t before = receiver.calls;
    for (auto _ : state) {
        bix::testing::AllocationScope scope;
        player.advance(1.0f / 60.0f);
        allocations += scope.allocations();
        ++steps;
    }
    const double perStep = static_cast<double>(receiver.calls - before) / static_cast<double>(steps);
    state.counters["deliveries_per_step"] = benchmark::Counter(perStep);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps));
    state.SetComplexityN(events);
    if (perStep != static_cast<double>(events)) state.SkipWithError("a step delivered an event more than once");
    if (allocations != 0) state.SkipWithError("a warm step allocated");
}

}  // namespace

BENCHMARK(BM_CrowdedClipStep)
    ->Arg(256)
    ->Arg(512)
    ->Arg(static_cast<std::int64_t>(Clip::kMaxEvents))
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
