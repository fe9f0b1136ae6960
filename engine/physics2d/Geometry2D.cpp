#include "engine/physics2d/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

void dropRepeated(std::vector<Vec2>& points, std::vector<std::uint32_t>& order) {
    const auto n = static_cast<std::uint32_t>(points.size());
    order.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
    // Equal points sort together, each run from its earliest.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Vec2 p = points[a], q = points[b];
        if (p.x != q.x) return p.x < q.x;
        if (p.y != q.y) return p.y < q.y;
        return a < b;
    });
    // Each later point of a run is a repeat, marked by a NaN x (the points are finite; the run's
    // earlier point is compared before it is marked), then the marked ones go in one pass.
    for (std::uint32_t k = n; k-- > 1;)
        if (points[order[k]] == points[order[k - 1]]) points[order[k]].x = std::numeric_limits<float>::quiet_NaN();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!std::isnan(points[i].x)) points[kept++] = points[i];
    points.resize(kept);
}

namespace {
enum Corner : std::uint8_t { Gone, Collinear, Reflex, Blocked, Ear };

// What the corner b is between a and c on the ring: an ear when it turns left and no other point
// of the ring lies in its triangle.
Corner judge(std::span<const Vec2> ring, const std::vector<std::uint32_t>& previous,
             const std::vector<std::uint32_t>& next, std::uint32_t b, std::uint32_t first) {
    const std::uint32_t ia = previous[b], ic = next[b];
    const Vec2 a = ring[ia], p = ring[b], c = ring[ic];
    const float turn = cross(a, p, c);
    if (std::fabs(turn) <= 1e-9f) return Collinear;
    if (turn < 0.0f) return Reflex;
    std::uint32_t k = first;
    do {
        if (k != b && k != ia && k != ic) {
            const Vec2 q = ring[k];
            if (!(q == a || q == p || q == c) && inTriangle(q, a, p, c)) return Blocked;
        }
        k = next[k];
    } while (k != first);
    return Ear;
}
}  // namespace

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
    // Ear clipping on a linked ring: the first corner in the outline's order that is an ear (or
    // collinear, then dropped) goes, and only its two neighbours are judged again.
    const std::span<const Vec2> ring = polygon;
    const auto n = static_cast<std::uint32_t>(polygon.size());
    std::vector<std::uint32_t>& previous = pieces._previous;
    std::vector<std::uint32_t>& next = pieces._next;
    std::vector<std::uint8_t>& corner = pieces._corner;
    previous.resize(n);
    next.resize(n);
    corner.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        previous[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    std::uint32_t first = 0, left = n;
    for (std::uint32_t i = 0; i < n; ++i) corner[i] = judge(ring, previous, next, i, first);
    bool complete = true;
    constexpr int kRejudged = 4;
    int rejudged = 0;
    while (left > 3) {
        std::uint32_t b = first;
        bool found = false;
        do {
            if (corner[b] == Ear || corner[b] == Collinear) {
                found = true;
                break;
            }
            b = next[b];
        } while (b != first);
        if (!found && rejudged < kRejudged) {
            // Only an outline that crosses itself gets here with ears left: clipping a corner can
            // free a corner that is no neighbour of it. All are judged again, a few times at most.
            ++rejudged;
            for (std::uint32_t i = first, once = 0; once == 0 || i != first; i = next[i], once = 1)
                corner[i] = judge(ring, previous, next, i, first);
            continue;
        }
        if (!found) {
            problem = "the outline crosses itself";
            complete = false;
            break;
        }
        const std::uint32_t a = previous[b], c = next[b];
        if (corner[b] == Ear) pieces.add().assign({ring[a], ring[b], ring[c]});
        next[a] = c;
        previous[c] = a;
        corner[b] = Gone;
        if (b == first) first = c;  // the ring runs in the outline's order: c is the earliest left
        --left;
        corner[a] = judge(ring, previous, next, a, first);
        corner[c] = judge(ring, previous, next, c, first);
    }
    // The last triangle, in the outline's order from the earliest point left.
    const std::uint32_t u = first, v = next[u], w = next[v];
    if (complete && left == 3 && cross(ring[u], ring[v], ring[w]) > 0.0f)
        pieces.add().assign({ring[u], ring[v], ring[w]});

    // Merges the first pair (in the order of the pieces) whose union is convex and small enough,
    // again and again, as a search from the first pair after each merge would: the pairs tried
    // before stay refused unless one of them is the piece that grew, so only that piece's pairs
    // are tried again, and the search goes on from where it was.
    std::vector<Vec2>& joined = pieces._joined;
    std::vector<std::vector<Vec2>>& list = pieces._pieces;
    // Merges piece j into piece i; the search position (row, column) follows the pieces moving up.
    std::size_t row = 0, column = 1;
    const auto join = [&](std::size_t i, std::size_t j) {
        list[i].assign(joined.begin(), joined.end());
        pieces.remove(j);
        if (j < row) {
            --row;
            --column;
        } else if (j == row) {
            column = row + 1;
        } else if (j < column) {
            --column;
        }
    };
    // The pairs of the piece that grew: first with the pieces before it (each merge moves the
    // grown piece to the earlier one), then with those after it.
    const auto settle = [&](std::size_t grown) {
        for (bool again = true; again;) {
            again = false;
            for (std::size_t x = 0; x < grown && !again; ++x)
                if (merged(list[x], list[grown], joined)) {
                    join(x, grown);
                    grown = x;
                    again = true;
                }
            for (std::size_t y = grown + 1; y < pieces.size() && !again; ++y)
                if (merged(list[grown], list[y], joined)) {
                    join(grown, y);
                    again = true;
                }
        }
        // Every pair of the grown piece is refused now: its row is done when it is the search's.
        if (grown == row) column = pieces.size();
    };
    while (row < pieces.size()) {
        if (column >= pieces.size()) {
            ++row;
            column = row + 1;
            continue;
        }
        if (merged(list[row], list[column], joined)) {
            join(row, column);
            settle(row);
        } else {
            ++column;
        }
    }
    return complete;
}

}  // namespace engine::geometry2d
