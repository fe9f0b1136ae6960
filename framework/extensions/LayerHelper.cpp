/*
 * Answers questions about layer names and collision masks from four maps that live in one static
 * object and start empty. A lookup tries its map first and works out and stores an answer only on
 * a miss. ResetCaches drops the contents of all four maps together.
 */
#include "framework/extensions/LayerHelper.h"

#include "engine/physics2d/PhysicsSettings.h"

namespace bix::LayerHelper {
namespace {

struct Caches {
    std::unordered_map<int, std::string> intLayers;
    NameCache stringLayers;
    std::unordered_map<int, int> layers3D;
    std::unordered_map<int, int> layers2D;
};

Caches& caches() {
    static Caches c;
    return c;
}

// A layer number that is not valid gives mask 0. One that collides with layers 0 and 3 gives 1 | 8
// = 9.
int hitMask(const engine::LayerMatrix& matrix, int layer) {
    std::uint32_t mask = 0;
    for (int n = 0; n < 32; ++n) {
        if (engine::LayerMatrix::valid(layer) && matrix.collides(layer, n)) mask |= 1u << n;
    }
    return static_cast<int>(mask);
}

int cachedMask(std::unordered_map<int, int>& cache, const engine::LayerMatrix& matrix, int layer) {
    if (auto it = cache.find(layer); it != cache.end()) return it->second;
    return cache.emplace(layer, hitMask(matrix, layer)).first->second;
}

}  // namespace

// The lookups are static helpers with no engine in hand: they read the running engine's physics
// settings through PhysicsSettings::current().
const std::unordered_map<int, std::string>& IntLayers() { return caches().intLayers; }
const NameCache& StringLayers() { return caches().stringLayers; }
const std::unordered_map<int, int>& Get3DLayersCache() { return caches().layers3D; }
const std::unordered_map<int, int>& Get2DLayersCache() { return caches().layers2D; }

// The returned reference survives later insertions, since unordered_map does not move its elements
// when it grows, but ResetCaches makes it dangle.
const std::string& LayerToName(int id) {
    auto& cache = caches().intLayers;
    if (auto it = cache.find(id); it != cache.end()) return it->second;
    return cache.emplace(id, engine::PhysicsSettings::current().layerName(id)).first->second;
}

int NameToLayer(std::string_view name) {
    auto& cache = caches().stringLayers;
    // The transparent hash lets a hit search by the view itself, without building a std::string.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    return cache.emplace(std::string(name), engine::PhysicsSettings::current().layerByName(name)).first->second;
}

int Get3DLayerHitMask(int layer) {
    return cachedMask(caches().layers3D, engine::PhysicsSettings::current().matrix3D, layer);
}
int Get2DLayerHitMask(int layer) {
    return cachedMask(caches().layers2D, engine::PhysicsSettings::current().matrix2D, layer);
}

void ResetCaches() { caches() = Caches{}; }

}  // namespace bix::LayerHelper
