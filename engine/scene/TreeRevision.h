#pragma once

// Counts every change of the shape of the object trees: objects made, parented, reordered,
// activated or destroyed, components added, enabled or removed. A reader that keeps what it found
// in a tree (the UI's layout order, a rectangle's parent and canvas) knows that it still holds
// while the count stays; a change of values (poses, fields) is not counted.

#include <cstdint>

namespace engine {

class TreeRevision {
public:
    // Never 0, so that a stamp of 0 is never current.
    static std::uint64_t current() { return s_count; }
    static void note() { ++s_count; }

private:
    static inline std::uint64_t s_count = 1;
};

}  // namespace engine
