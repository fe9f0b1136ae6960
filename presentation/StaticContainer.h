#pragma once

// Process-wide scratch buffers of the queries that must not allocate: contact points and ray
// hits. Made once, never resized; a query that finds more reports only as many as fit. And the
// builders of colour arrays for meshes.

#include <array>
#include <vector>

#include "engine/core/Color.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace bix {

struct StaticContainer {
    static constexpr int MaxRaycastHits = 5;
    static std::array<engine::ContactPoint2D, 5> Contacts;
    static std::array<engine::RayHit2D, MaxRaycastHits> RaycastHits;

    // `size` colours, each the palette colour of colorID (clamped into the palette); empty when
    // the palette is empty or size is not positive.
    static std::vector<engine::Color> CreateColorArray(int colorID, int size);
    static std::vector<engine::Color> CreateColorArray(engine::Color color, int size);
};

}  // namespace bix
