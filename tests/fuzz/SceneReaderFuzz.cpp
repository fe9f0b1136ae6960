// Any text as a scene file: parsed, and when valid, built into a world and torn down.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/SceneFile.h"
#include "engine/scene/World.h"
#include "tests/fuzz/FuzzTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SceneLayout layout;
    std::string error;
    if (!engine::parseSceneLayout(text, "fuzz.scene.json", false, layout, error)) return 0;
    engine::World world;
    // Small limits, as for the bundles: inputs of the fuzzer's length reach them.
    world.setObjectLimits(2000, 5000);
    fuzzing::registerTypes(world.catalog());
    engine::Scene& scene = world.createScene("Fuzz", 0);
    world.instantiate(layout, scene, "fuzz.scene.json");
    world.runStartPass();
    world.flushDestroys();
    return 0;
}
