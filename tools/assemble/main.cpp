// The level assembler's command line:
//   assemble MAP.json OUT.scene.json [--content DIR]
// reads the stored map, assembles it against the game's content (its Resources/ folder) and writes
// the level scene. Exit 0 when the scene was written, 1 when the map could not be assembled or the
// scene not written (each problem on standard error, a write's with its reason), 2 for a bad
// command line or a content folder without Resources/.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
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

std::string Reason(int error) { return std::strerror(error); }

// Through a temporary file of a unique name in the scene's folder, made new (never a link or a
// pipe planted there), then renamed over the scene, so that a failed write leaves no half scene.
// False with the reason when anything fails; the temporary file is then gone.
bool WriteScene(const std::filesystem::path& file, const std::string& text, std::string& why) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "cannot make a temporary file in " + folder.string() + ": " + Reason(errno);
        return false;
    }
    auto fail = [&](const std::string& step) {
        why = step + ": " + Reason(errno);
        ::unlink(temporary.c_str());
        return false;
    };
    // The scene is as readable as a file the tools write plainly: the mode of the user's mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = ::fchmod(fd, 0666 & ~mask) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            written = false;
        else
            done += static_cast<std::size_t>(n);
    }
    written = written && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 && written) return fail("cannot write " + temporary);
    errno = writeError;
    if (!written) return fail("cannot write " + temporary);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail("cannot rename the written scene onto it");
    return true;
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
    if (!WriteScene(out, scene, why)) {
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
