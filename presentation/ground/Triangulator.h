#pragma once

// Ear clipping of a simple polygon. The working order runs counter-clockwise; the triangles
// come out clockwise (the list of ears reversed). A polygon that is not simple stops early and
// returns the ears found so far, in the order found (not reversed). With an index list, every
// output entry e becomes indices[e].

#include <span>
#include <vector>

#include "engine/core/Vector.h"

namespace bix {

class Triangulator {
public:
    explicit Triangulator(std::vector<engine::Vec2> points, std::vector<int> indices = {});

    // Three entries per triangle; empty for fewer than three points.
    std::vector<int> Triangulate() const;

    // Signed area (positive counter-clockwise), the last point followed by the first.
    static float Area(std::span<const engine::Vec2> points);
    static float Area(std::span<const engine::Vec3> points);

private:
    bool Snip(int u, int v, int w, int n, const std::vector<int>& V) const;
    static bool InsideTriangle(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C, engine::Vec2 P);
    std::vector<int> Mapped(std::vector<int> result) const;

    std::vector<engine::Vec2> m_points;
    std::vector<int> m_indices;
};

}  // namespace bix
