// Assembling a stored map of N placed objects and of 2N against the shipped content, up to the map's
// bound of placements, and tearing what was placed down again: the whole grows linearly with the
// objects (`ratio` is the time of 2N over that of N, at most 2.5). The objects are
// empty and no object holds Map, so that the map is placed, baked and refused before it is written,
// and the teardown of what was placed weighs as it does in a refused map's assembly.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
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
    for (std::int64_t i = 1; i < placements; ++i)
        map += R"(,{"Prefab":{"Name":"Placed"},"Position":{"x":1,"y":2,"z":0}})";
    return map + "]}";
}

// The calling thread's processor time in seconds: what the machine's other work takes is not counted.
double ThreadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds of this thread to assemble the map and tear its objects down, on a fresh engine.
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
    const double start = ThreadSeconds();
    const bool ok = assembler.Assemble(map, "bench.map.json", scene);
    const double done = ThreadSeconds();
    if (ok) state.SkipWithError("the map was assembled");
    if (world.objectCount() != before) state.SkipWithError("placed objects outlived the assembly");
    return done - start;
}

// The shortest of a few runs of each map, so that the machine's other work does not decide the ratio.
// The assembly runs on the calling thread.
void BM_AssembleAndTearDown(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    const std::string once = MapOf(state.range(0) / 2), twice = MapOf(state.range(0));
    double ratio = 0.0;
    for (auto _ : state) {
        double half = 1e9, whole = 1e9;
        for (int run = 0; run < 5; ++run) {
            half = std::min(half, AssembleSeconds(once, state));
            whole = std::min(whole, AssembleSeconds(twice, state));
        }
        state.SetIterationTime(whole);
        ratio = whole / half;
    }
    state.counters["ratio"] = ratio;
    static std::string slower;
    slower = "twice the objects took " + std::to_string(ratio) + " times as long, more than 2.5";
    if (ratio > 2.5) state.SkipWithError(slower.c_str());
}

}  // namespace

// 2N is the map's bound of placements, World::kMaxSpawnObjects.
BENCHMARK(BM_AssembleAndTearDown)
    ->Arg(static_cast<std::int64_t>(engine::World::kMaxSpawnObjects))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
