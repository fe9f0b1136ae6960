/*
 * Cuts a polygon into triangles by walking round its corners and removing one ear at a time.
 * Triangulate keeps a shrinking list of positions in counter-clockwise order, Snip judges the
 * corner at hand, and Mapped translates the finished list. The point arrays are not changed, so
 * the same object can be asked again.
 */
#include "presentation/ground/Triangulator.h"

#include <algorithm>
#include <limits>

namespace bix {

Triangulator::Triangulator(std::vector<engine::Vec2> points, std::vector<int> indices)
    : m_points(std::move(points)), m_indices(std::move(indices)) {}

namespace {
template <class P>
float SignedArea(std::span<const P> points) {
    const std::size_t n = points.size();
    float a = 0.0f;
    // p trails q by one and starts at the last point, which closes the ring. The unit square taken
    // counter-clockwise sums to 2 and gives 1. An empty span would wrap n - 1, so both callers
    // test for it first.
    for (std::size_t p = n - 1, q = 0; q < n; p = q++) a += points[p].x * points[q].y - points[q].x * points[p].y;
    return a * 0.5f;
}
}  // namespace

float Triangulator::Area(std::span<const engine::Vec2> points) { return points.empty() ? 0.0f : SignedArea(points); }
float Triangulator::Area(std::span<const engine::Vec3> points) { return points.empty() ? 0.0f : SignedArea(points); }

// Expects A, B, C counter-clockwise. A point on an edge counts as inside.
bool Triangulator::InsideTriangle(engine::Vec2 A, engine::Vec2 B, engine::Vec2 C, engine::Vec2 P) {
    const float aCROSSbp = (C.x - B.x) * (P.y - B.y) - (C.y - B.y) * (P.x - B.x);
    const float cCROSSap = (A.x - C.x) * (P.y - C.y) - (A.y - C.y) * (P.x - C.x);
    const float bCROSScp = (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
    return aCROSSbp >= 0.0f && bCROSScp >= 0.0f && cCROSSap >= 0.0f;
}

bool Triangulator::Snip(int u, int v, int w, int n, const std::vector<int>& V) const {
    const engine::Vec2 A = m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(u)])];
    const engine::Vec2 B = m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(v)])];
    const engine::Vec2 C = m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(w)])];
    // A reflex or flat corner is no ear.
    if ((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x) < std::numeric_limits<float>::denorm_min()) return false;
    // Only corners still in the working list can block an ear; those cut off earlier are gone from
    // V.
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        if (InsideTriangle(A, B, C, m_points[static_cast<std::size_t>(V[static_cast<std::size_t>(p)])])) return false;
    }
    return true;
}

std::vector<int> Triangulator::Mapped(std::vector<int> result) const {
    if (!m_indices.empty())
        for (int& e : result) e = m_indices[static_cast<std::size_t>(e)];
    return result;
}

std::vector<int> Triangulator::Triangulate() const {
    std::vector<int> result;
    const int n = static_cast<int>(m_points.size());
    if (n < 3) return result;
    std::vector<int> V(static_cast<std::size_t>(n));
    // A clockwise outline is walked backwards, so Snip's tests hold for either input direction.
    if (Area(m_points) > 0.0f) {
        for (int v = 0; v < n; ++v) V[static_cast<std::size_t>(v)] = v;
    } else {
        for (int v = 0; v < n; ++v) V[static_cast<std::size_t>(v)] = (n - 1) - v;
    }
    int nv = n;
    // Allows two rounds of tries for each ear and starts over after every cut: five corners left
    // mean 10 failures in a row before giving up.
    int count = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        // Not simple: the ears found so far, in the order found.
        if (count-- <= 0) return Mapped(std::move(result));
        // The last middle corner becomes u, so each failed try moves on by one. After a cut, v may
        // equal nv and wraps to 0.
        int u = v;
        if (nv <= u) u = 0;
        v = u + 1;
        if (nv <= v) v = 0;
        int w = v + 1;
        if (nv <= w) w = 0;
        if (Snip(u, v, w, nv, V)) {
            result.push_back(V[static_cast<std::size_t>(u)]);
            result.push_back(V[static_cast<std::size_t>(v)]);
            result.push_back(V[static_cast<std::size_t>(w)]);
            V.erase(V.begin() + v);
            --nv;
            count = 2 * nv;
        }
    }
    // Reversing the whole list also reverses each triangle, which turns counter-clockwise ears
    // into clockwise ones.
    std::reverse(result.begin(), result.end());
    return Mapped(std::move(result));
}

}  // namespace bix
