// The level assembler's command line:
//   assemble MAP.json OUT.scene.json [--content DIR]
// reads the stored map, assembles it against the game's content (its Resources/ folder) and writes
// the level scene. Exit 0 when the scene was written, 1 when the map could not be assembled or the
// scene not written (each problem on standard error, a write's with its reason), 2 for a bad
// command line or a content folder without Resources/.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "data/Map.h"
#include "data/storage/FileHelper.h"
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

// Whether the two paths name one file (through links or hard links as well).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

int Run(int argc, char** argv) {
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
    // A content folder that is not there would give a scene without the templates' entity ids.
    std::error_code error;
    if (!std::filesystem::is_directory(content / "Resources", error)) {
        std::fprintf(stderr, "assemble: %s is no content folder (it has no Resources folder)\n", content.c_str());
        return 2;
    }

    std::string mapText, why;
    if (!engine::AssetStore::readFile(map, mapText, &why)) {
        engine::Log::error(map.string() + " cannot be read: " + why);
        return 1;
    }
    // The authored map is never replaced by its own scene.
    if (SameFile(map, out)) {
        engine::Log::error(out.string() + " cannot be written: it is the map itself, which is left as it is");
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
    if (!bix::FileHelper::TryReplaceOutput(out.string(), scene, why)) {
        engine::Log::error(out.string() + " cannot be written: " + why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A map too large for the memory at hand is refused like any other, never aborted.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("assemble: out of memory; nothing was written\n", stderr);
        return 1;
    }
}
