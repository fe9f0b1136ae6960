#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

// Bit masks of the 32 layers, and cached conversions between layer numbers and names and of the layers
// that a layer collides with. The caches are filled on first use from the physics settings and kept, so
// callers may ask every frame; a later change of the settings is not seen (ResetCaches forgets them).
namespace bix::LayerHelper {

inline constexpr int GetMask(int layerIndex) { return static_cast<int>(1u << (layerIndex & 31)); }
inline constexpr int GetMask(std::span<const int> layerIndexes) {
    int mask = 0;
    for (int layer : layerIndexes) mask |= GetMask(layer);
    return mask;
}
inline constexpr int GetMask(std::initializer_list<int> layerIndexes) {
    return GetMask(std::span<const int>(layerIndexes.begin(), layerIndexes.size()));
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using NameCache = std::unordered_map<std::string, int, StringHash, std::equal_to<>>;

const std::unordered_map<int, std::string>& IntLayers();
const NameCache& StringLayers();
const std::unordered_map<int, int>& Get3DLayersCache();
const std::unordered_map<int, int>& Get2DLayersCache();

// The layer's name; empty for a layer without one.
const std::string& LayerToName(int id);
// The layer with that name; -1 when there is none (cached as well).
int NameToLayer(std::string_view name);
// Bit n set when the 3D (or 2D) settings let layer collide with layer n, itself included.
int Get3DLayerHitMask(int layer);
int Get2DLayerHitMask(int layer);

// Forgets every cached answer (for tests that change the settings).
void ResetCaches();

}  // namespace bix::LayerHelper
