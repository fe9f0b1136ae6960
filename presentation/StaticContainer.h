#pragma once

// Process-wide scratch buffers of the queries that must not allocate: contact points and ray
// hits. Made once, never resized; a query that finds more reports only as many as fit.

#include <array>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace bix {

struct StaticContainer {
    static constexpr int MaxRaycastHits = 5;
    static std::array<engine::ContactPoint2D, 5> Contacts;
    static std::array<engine::RayHit2D, MaxRaycastHits> RaycastHits;
};

}  // namespace bix
