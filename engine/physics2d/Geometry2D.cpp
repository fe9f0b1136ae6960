#include "engine/physics2d/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry2d {

namespace {
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inside or on the border of the counter-clockwise triangle abc.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}

// The union of two convex pieces that share the edge u→v (in `a`) / v→u (in `b`), or empty.
bool merged(const std::vector<Vec2>& a, const std::vector<Vec2>& b, std::vector<Vec2>& out) {
    const std::size_t na = a.size(), nb = b.size();
    for (std::size_t i = 0; i < na; ++i) {
        const Vec2 u = a[i], v = a[(i + 1) % na];
        for (std::size_t j = 0; j < nb; ++j) {
            if (!(b[j] == v && b[(j + 1) % nb] == u)) continue;
            if (na + nb - 2 > static_cast<std::size_t>(kMaxPieceVertices)) return false;
            out.clear();
            // a from v round to u, then b's points strictly between u and v.
            for (std::size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]);
            for (std::size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);
            return isConvex(out);
        }
    }
    return false;
}
}  // namespace

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool allFinite(std::span<const Vec2> points) {
    for (Vec2 p : points)
        if (!finite(p)) return false;
    return true;
}

float signedArea(std::span<const Vec2> points) {
    double twice = 0.0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = points[i], q = points[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(twice * 0.5);
}

bool isConvex(std::span<const Vec2> points) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (cross(points[i], points[(i + 1) % n], points[(i + 2) % n]) < -1e-7f) return false;
    return true;
}

void weld(std::span<const Vec2> points, float distance, bool closed, std::vector<Vec2>& out) {
    out.clear();
    const float limit = distance * distance;
    for (Vec2 p : points)
        if (out.empty() || (p - out.back()).sqrMagnitude() >= limit) out.push_back(p);
    if (closed)
        while (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() < limit) out.pop_back();
}

void straighten(std::vector<Vec2>& line) {
    if (line.size() < 3) return;
    std::size_t kept = 1;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        const Vec2 a = line[kept - 1], b = line[i], c = line[i + 1];
        const Vec2 in = b - a, out = c - b;
        const float cross = in.x * out.y - in.y * out.x;
        const float dot = in.x * out.x + in.y * out.y;
        const bool straight =
            dot > 0.0f && std::fabs(cross) <= 1e-6f * std::sqrt(in.sqrMagnitude() * out.sqrMagnitude());
        if (!straight) line[kept++] = b;
    }
    line[kept++] = line.back();
    line.resize(kept);
}

std::vector<Vec2>& ConvexPieces::add() {
    if (_count == _pieces.size()) _pieces.emplace_back().reserve(kMaxPieceVertices);
    std::vector<Vec2>& piece = _pieces[_count++];
    piece.clear();
    return piece;
}

void ConvexPieces::remove(std::size_t i) {
    // The dropped piece's room goes behind the ones in use.
    const auto first = _pieces.begin() + static_cast<std::ptrdiff_t>(i);
    std::rotate(first, first + 1, _pieces.begin() + static_cast<std::ptrdiff_t>(_count));
    --_count;
}

bool decompose(std::span<const Vec2> polygon, ConvexPieces& pieces, const char*& problem) {
    pieces.clear();
    if (polygon.size() < 3) {
        problem = "fewer than 3 points";
        return false;
    }
    if (polygon.size() <= static_cast<std::size_t>(kMaxPieceVertices) && isConvex(polygon)) {
        pieces.add().assign(polygon.begin(), polygon.end());
        return true;
    }
    // Ear clipping; collinear corners are dropped on the way.
    std::vector<Vec2>& ring = pieces._ring;
    ring.assign(polygon.begin(), polygon.end());
    bool complete = true;
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < m && !clipped; ++i) {
            const Vec2 a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
            const float turn = cross(a, b, c);
            if (std::fabs(turn) <= 1e-9f) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (turn < 0.0f) continue;
            bool empty = true;
            for (std::size_t k = 0; k < m && empty; ++k) {
                if (k == i || k == (i + 1) % m || k == (i + m - 1) % m) continue;
                const Vec2 p = ring[k];
                if (p == a || p == b || p == c) continue;
                if (inTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            pieces.add().assign({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) {
            problem = "the outline crosses itself";
            complete = false;
            break;
        }
    }
    if (complete && ring.size() == 3 && cross(ring[0], ring[1], ring[2]) > 0.0f)
        pieces.add().assign(ring.begin(), ring.end());
    // Merge neighbours while the union stays convex and small enough.
    std::vector<Vec2>& joined = pieces._joined;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < pieces.size() && !again; ++i) {
            for (std::size_t j = i + 1; j < pieces.size() && !again; ++j) {
                if (!merged(pieces._pieces[i], pieces._pieces[j], joined)) continue;
                pieces._pieces[i].assign(joined.begin(), joined.end());
                pieces.remove(j);
                again = true;
            }
        }
    }
    return complete;
}

}  // namespace engine::geometry2d
