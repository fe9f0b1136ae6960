// Any text as an object template: parsed, and when valid, spawned, cloned and destroyed.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/SceneFile.h"
#include "engine/scene/World.h"
#include "tests/fuzz/FuzzTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ObjectTemplate tpl;
    std::string error;
    if (!engine::parseSceneLayout(text, "fuzz.tpl.json", true, tpl.layout, error)) return 0;
    engine::World world;
    // Small limits, as for the bundles: inputs of the fuzzer's length reach them.
    world.setObjectLimits(2000, 5000);
    fuzzing::registerTypes(world.catalog());
    if (engine::SceneObject* o = world.spawn(tpl)) {
        if (engine::SceneObject* copy = world.clone(*o)) world.destroy(*copy);
        world.destroy(*o);
    }
    world.flushDestroys();
    return 0;
}
