// Loading and unloading a scene of N top-level objects, each with one script, in the headless
// engine: both should grow linearly with N (reported as BigO). The unload is what every reload of a
// level pays for the scene it drops.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/TypeCatalog.h"

namespace {

using namespace engine;

class Idle final : public Script {
public:
    static constexpr std::uint32_t kFrameHooks = FrameHook::None;
};

SceneLayout RootsOf(std::int64_t count) {
    SceneLayout layout;
    layout.objects.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        ObjectLayout& o = layout.objects[static_cast<std::size_t>(i)];
        o.id = std::to_string(i);
        o.components.push_back({"", "Idle", true, Json::object()});
    }
    return layout;
}

// Times the load (`unload` false) or the unload of the scene, each iteration on a fresh engine.
void BM_Scene(benchmark::State& state, bool unload) {
    const SceneLayout layout = RootsOf(state.range(0));
    for (auto _ : state) {
        HeadlessBackend backend;
        auto engine = std::make_unique<Engine>(backend);
        World& world = engine->world();
        world.catalog().add<Idle>("Idle");
        const int before = world.objectCount();
        const auto start = std::chrono::steady_clock::now();
        Scene& scene = world.createScene("Roots", -1);
        if (!world.instantiate(layout, scene, "Roots.scene.json")) state.SkipWithError("the scene was refused");
        const auto loaded = std::chrono::steady_clock::now();
        world.unloadScene(scene);
        const auto unloaded = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(unload ? unloaded - loaded : loaded - start).count());
        if (world.objectCount() != before) state.SkipWithError("objects outlived their scene");
    }
    state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100'000)
        ->Arg(400'000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Scene, Load, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Scene, Unload, true)->Apply(Sizes);
