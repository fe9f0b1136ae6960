// Any text as a small bundle of content files, served from memory: the build list's scenes are
// loaded, every template in the bundle is spawned and cloned, so that instances reach across
// files. Nothing is read from or written to the disk.
//
// The bundle: each file starts with a line "== <path>" (path with its extension); its text runs
// to the next such line or the end. Text before the first line is ignored.
//
//   == Scenes/build.txt
//   ["Scenes/A"]
//   == Scenes/A.scene.json
//   {"kind":"scene","objects":[{"id":1,"template":"Templates/T"}]}
//   == Templates/T.tpl.json
//   {"kind":"template","objects":[{"id":1}]}

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/World.h"
#include "tests/fuzz/FuzzBundle.h"
#include "tests/fuzz/FuzzTypes.h"

namespace {

constexpr int kMaxScenes = 4;
constexpr std::string_view kTemplate = ".tpl.json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    auto files = fuzzing::readBundle(std::string_view(reinterpret_cast<const char*>(data), size));
    engine::World world;
    // Small limits: the fuzzer hunts for wrong answers, not for giants the limits allow.
    world.setObjectLimits(2000, 5000);
    fuzzing::registerTypes(world.catalog());
    world.assets().setFiles(files);
    engine::SceneDirector& scenes = world.scenes();
    if (scenes.loadBuildList())
        for (int i = 0; i < scenes.buildCount() && i < kMaxScenes; ++i)
            scenes.loadNow(i, i == 0 ? engine::SceneLoad::Replace : engine::SceneLoad::Add);
    for (const auto& [path, text] : files->files) {
        if (path.size() <= kTemplate.size() ||
            path.compare(path.size() - kTemplate.size(), kTemplate.size(), kTemplate))
            continue;
        auto tpl = world.assets().load<engine::ObjectTemplate>(path.substr(0, path.size() - kTemplate.size()));
        if (!tpl) continue;
        if (engine::SceneObject* o = world.spawn(*tpl)) {
            if (engine::SceneObject* copy = world.clone(*o)) world.destroy(*copy);
            world.destroy(*o);
        }
    }
    world.runStartPass();
    world.flushDestroys();
    return 0;
}
