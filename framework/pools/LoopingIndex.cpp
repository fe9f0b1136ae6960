/*
 * Turns a ring cursor into text.
 */
#include "framework/pools/LoopingIndex.h"

namespace bix {

std::string LoopingIndex::ToString() const {
    // Position 2 of 5 gives "[2, (5)]"; the unwrapped position is omitted.
    return "[" + std::to_string(current) + ", (" + std::to_string(Capacity) + ")]";
}

}  // namespace bix
