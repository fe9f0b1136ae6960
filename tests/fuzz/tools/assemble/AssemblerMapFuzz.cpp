// Any text as a stored map, assembled against the shipped content as `./bix assemble` does: read,
// placed, baked and written, or refused with a reason. Whatever the map holds, the assembler
// neither crashes nor breaks a sanitizer's rule, leaves nothing placed behind, and gives a scene
// only when it reports no problem. The content is read where it lies and never written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/Map.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TypeCatalog.h"
#include "main/AppController.h"
#include "tools/assemble/LevelAssembler.h"

#ifndef BIX_CONTENT_DIR
#error "the fuzzer assembles against the shipped content"
#endif

namespace {

class Tool {
public:
    Tool() : _engine(_backend) {
        const std::filesystem::path content = BIX_CONTENT_DIR;
        engine::World& world = _engine.world();
        world.assets().setRoot(content / "Resources");
        world.paths().data = content;
        world.catalog().add<bix::Map>("Map");
        bix::RegisterMainTypes(world.catalog());
    }

    void Assemble(std::string_view map) {
        engine::World& world = _engine.world();
        const int before = world.objectCount();
        std::string scene;
        const bool ok = _assembler.Assemble(map, "fuzz.map.json", scene);
        if (ok != (_assembler.failures() == 0) || ok == scene.empty()) std::abort();
        world.flushDestroys();
        if (world.objectCount() != before) std::abort();  // the placed objects are gone again
    }

private:
    engine::HeadlessBackend _backend;
    engine::Engine _engine;
    bix::LevelAssembler _assembler{_engine.world()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    static Tool tool;
    tool.Assemble(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
