// Any text as a small bundle of animation files, served from memory: every clip (.clip.json) and
// animator graph (.anim.json) in it is loaded through the store, so graphs reach the clips and
// clips the sprites of the bundle. A file that loads must keep the promises its readers make.
//
// The bundle: each file starts with a line "== <path>" (path with its extension); its text runs
// to the next such line or the end, as for the content bundles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/Clip.h"
#include "engine/anim/StateAnimator.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Assets.h"
#include "tests/fuzz/FuzzBundle.h"

namespace {

bool EndsWith(const std::string& path, std::string_view suffix) {
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Stem(const std::string& path, std::string_view suffix) {
    return path.substr(0, path.size() - suffix.size());
}

void CheckClip(const engine::Clip& clip) {
    if (!(clip.length >= 0.0f)) std::abort();
    for (std::size_t i = 1; i < clip.events.size(); ++i)
        if (clip.events[i].time < clip.events[i - 1].time) std::abort();  // events are kept in time order
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    auto files = fuzzing::readBundle(std::string_view(reinterpret_cast<const char*>(data), size));
    engine::AssetStore store;
    store.setFiles(files);
    engine::registerRenderAssets(store, nullptr);  // sprites resolve; their pictures cannot decode
    engine::registerClipAssets(store);
    engine::registerAnimatorAssets(store);
    for (const auto& [path, text] : files->files) {
        if (EndsWith(path, ".clip.json")) {
            if (auto clip = store.load<engine::Clip>(Stem(path, ".clip.json"))) CheckClip(*clip);
        } else if (EndsWith(path, ".anim.json")) {
            auto graph = store.load<engine::AnimatorGraph>(Stem(path, ".anim.json"));
            if (!graph) continue;
            for (const auto& parameter : graph->parameters)
                if (graph->parameterIndex(parameter.key) < 0) std::abort();  // every parameter is found by its key
        }
    }
    return 0;
}
