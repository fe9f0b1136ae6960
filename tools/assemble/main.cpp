// The level assembler's command line:
//   assemble MAP.json OUT.scene.json [--content DIR]
// reads the stored map, assembles it against the game's content (its Resources/ folder) and writes
// the level scene. Exit 0 when the scene was written, 1 when the map could not be assembled or the
// scene not written (each problem on standard error), 2 for a bad command line.

#include <cstdio>
#include <filesystem>
#include <fstream>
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

namespace {

int Usage() {
    std::fputs("usage: assemble MAP.json OUT.scene.json [--content DIR]\n", stderr);
    return 2;
}

// Through a temporary file beside the scene, so that a failed write leaves no half scene.
bool WriteScene(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path content = BIX_CONTENT_DIR;
    std::filesystem::path map, out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--content") {
            if (++i == argc) return Usage();
            content = argv[i];
        } else if (map.empty()) {
            map = arg;
        } else if (out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (map.empty() || out.empty()) return Usage();

    std::string mapText, why;
    if (!engine::AssetStore::readFile(map, mapText, &why)) {
        engine::Log::error(map.string() + " cannot be read: " + why);
        return 1;
    }
    engine::HeadlessBackend backend;
    engine::Engine engine(backend);
    engine::World& world = engine.world();
    world.assets().setRoot(content / "Resources");
    world.paths().data = content;
    world.catalog().add<bix::Map>("Map");
    bix::RegisterMainTypes(world.catalog());

    bix::LevelAssembler assembler(world);
    std::string scene;
    if (!assembler.Assemble(mapText, map.string(), scene)) {
        engine::Log::error(map.string() + ": not assembled, " + std::to_string(assembler.failures()) + " problem(s)");
        return 1;
    }
    if (!WriteScene(out, scene)) {
        engine::Log::error(out.string() + " cannot be written");
        return 1;
    }
    return 0;
}
