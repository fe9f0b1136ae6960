// Assembling a stored map of N placed objects and of 2N against the shipped content, up to the map's
// bound of placements, and tearing what was placed down again: the whole grows linearly with the
// objects (reported as BigO; `ratio` is the time of 2N over that of N, at most 2.5). The objects are
// empty and no object holds Map, so that the map is placed, baked and refused before it is written,
// and the teardown of what was placed weighs as it does in a refused map's assembly.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/Map.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "main/AppController.h"
#include "tools/assemble/LevelAssembler.h"

namespace {

std::string MapOf(std::int64_t placements) {
    std::string map = R"({"Prefabs":[{"Prefab":{"Name":"Placed"}})";
    for (std::int64_t i = 1; i < placements; ++i) map += R"(,{"Prefab":{"Name":"Placed"},"Position":{"x":1,"y":2,"z":0}})";
    return map + "]}";
}

// Seconds to assemble the map and tear its objects down, on a fresh engine.
double AssembleSeconds(const std::string& map, benchmark::State& state) {
    engine::HeadlessBackend backend;
    engine::Engine engine(backend);
    engine::World& world = engine.world();
    world.assets().setRoot(std::filesystem::path(BIX_CONTENT_DIR) / "Resources");
    world.paths().data = BIX_CONTENT_DIR;
    world.catalog().add<bix::Map>("Map");
    bix::RegisterMainTypes(world.catalog());
    bix::LevelAssembler assembler(world);
    const int before = world.objectCount();
    std::string scene;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = assembler.Assemble(map, "bench.map.json", scene);
    const auto done = std::chrono::steady_clock::now();
    if (ok) state.SkipWithError("the map was assembled");
    if (world.objectCount() != before) state.SkipWithError("placed objects outlived the assembly");
    return std::chrono::duration<double>(done - start).count();
}

// The shortest of a few runs of each map, so that the machine's other work does not decide the ratio.
void BM_AssembleAndTearDown(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    const std::string once = MapOf(state.range(0) / 2), twice = MapOf(state.range(0));
    double ratio = 0.0;
    for (auto _ : state) {
        double half = 1e9, whole = 1e9;
        for (int run = 0; run < 3; ++run) {
            half = std::min(half, AssembleSeconds(once, state));
            whole = std::min(whole, AssembleSeconds(twice, state));
        }
        state.SetIterationTime(whole);
        ratio = whole / half;
    }
    state.counters["ratio"] = ratio;
    if (ratio > 2.5) state.SkipWithError("twice the objects took more than 2.5 times as long");
    state.SetComplexityN(state.range(0));
}

}  // namespace

// The map's bound of placements is World::kMaxSpawnObjects.
BENCHMARK(BM_AssembleAndTearDown)
    ->Arg(static_cast<std::int64_t>(engine::World::kMaxSpawnObjects) / 2)
    ->Arg(static_cast<std::int64_t>(engine::World::kMaxSpawnObjects))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
