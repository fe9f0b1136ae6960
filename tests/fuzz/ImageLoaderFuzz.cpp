// Any bytes as an image file: loaded as a texture by an asset store with the decoder the backends
// give the engine, as the game loads its art. A texture that loads has at least one pixel and
// holds every pixel in memory; one that does not gives a reason that names the file. The seeds
// are pictures made by tools/make_fuzz_seeds.py (small ones of each decoded kind, and a large one
// whose size in its header is the part to mutate).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SdlDraw.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"

namespace {

constexpr const char* kPath = "Art/Fuzz";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    auto files = std::make_shared<engine::MemoryAssetFiles>();
    files->files[std::string(kPath) + ".png"].assign(reinterpret_cast<const char*>(data), size);
    engine::AssetStore store;
    store.setFiles(files);
    engine::registerRenderAssets(store, engine::decodeImageSdl);
    engine::AssetFailure failure;
    const engine::AssetRef<engine::Texture> texture = store.load<engine::Texture>(kPath, &failure);
    if (!texture) {
        if (failure.missing || failure.reason.find(std::string(kPath) + ".png") == std::string::npos) std::abort();
        return 0;
    }
    if (texture->width() < 1 || texture->height() < 1 || texture->onDevice()) std::abort();
    const std::size_t pixels = static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height());
    if (texture->pixels32().size() != pixels) std::abort();
    return 0;
}
