#pragma once

// What a level's scripts may have shown through the view pool at once besides themselves (their
// shots, what those strike), told at the level's warm-up so that the pool makes those objects ahead.

#include <cstdint>
#include <vector>

namespace bix {

struct PooledViewsNeed {
    std::int32_t ObjectID = 0;  // the kind, an entry of the prefab table
    int Count = 0;              // shown at once at most
};

class IPooledViewsUser {
public:
    // Appends the kinds it may have shown at once and how many of each.
    virtual void PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const = 0;

protected:
    ~IPooledViewsUser() = default;
};

}  // namespace bix
