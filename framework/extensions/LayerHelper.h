#pragma once

#include <initializer_list>
#include <span>

// Bit masks of the 32 layers.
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

}  // namespace bix::LayerHelper
