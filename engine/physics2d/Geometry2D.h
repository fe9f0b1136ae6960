#pragma once

// Outline helpers of the physics bridge: checks and the split of a simple polygon into convex
// pieces that Box2D accepts (at most 8 points each). Pure maths, no Box2D.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Vector.h"

namespace engine::geometry2d {

inline constexpr int kMaxPieceVertices = 8;

bool finite(Vec2 p);
bool allFinite(std::span<const Vec2> points);
// Positive for a counter-clockwise outline.
float signedArea(std::span<const Vec2> points);
bool isConvex(std::span<const Vec2> counterClockwise);

// Drops each point closer than `weld` to the one kept before it (and the last when it meets
// the first again, for closed outlines).
void weld(std::span<const Vec2> points, float weld, bool closed, std::vector<Vec2>& out);
// Drops each inner point of an open line where the line goes straight on (the points before and
// after it lie on one straight run with it), in place: bodies sliding along a straight run meet
// no joint between two segments.
void straighten(std::vector<Vec2>& line);

// Convex pieces with the working room of decompose(), kept from one split to the next: once they
// have grown to an outline's size, splitting it again allocates nothing.
class ConvexPieces {
public:
    std::size_t size() const { return _count; }
    std::span<const Vec2> operator[](std::size_t i) const { return _pieces[i]; }
    void clear() { _count = 0; }

private:
    friend bool decompose(std::span<const Vec2>, ConvexPieces&, const char*&);
    // A new empty last piece, with room for kMaxPieceVertices points.
    std::vector<Vec2>& add();
    // Drops piece i; the later ones move up.
    void remove(std::size_t i);

    std::vector<std::vector<Vec2>> _pieces;  // the first _count are in use
    std::size_t _count = 0;
    std::vector<Vec2> _joined;
    // The ring being clipped: its corners' neighbours and what each corner is.
    std::vector<std::uint32_t> _previous, _next;
    std::vector<std::uint8_t> _corner;
};

// Splits a simple counter-clockwise polygon into convex counter-clockwise pieces of at most
// kMaxPieceVertices points (ear clipping, then merging neighbours while the union stays convex).
// False, with `problem` set, when the outline cannot be split completely (it crosses itself);
// the pieces found so far are kept. Quadratic in the points: each corner is judged once, and again
// only when a neighbour is clipped; each pair of pieces is tried once, and again only when one of
// them has grown.
bool decompose(std::span<const Vec2> counterClockwise, ConvexPieces& pieces, const char*& problem);

// The most points a closed outline may have once repeated points are dropped: the split's cost
// grows with their square.
inline constexpr std::size_t kMaxOutlinePoints = 256;

// Drops each point that an earlier one repeats exactly, keeping the order of the first ones;
// `order` is working room. O(n log n).
void dropRepeated(std::vector<Vec2>& points, std::vector<std::uint32_t>& order);

// The room a shape's outline is built in: placed points, welded ones and the convex pieces. The
// physics world keeps one for all its shapes, so that rebuilding a moved shape allocates nothing.
struct OutlineBuffers {
    std::vector<Vec2> placed, welded;
    std::vector<std::uint32_t> order;
    ConvexPieces pieces;
};

}  // namespace engine::geometry2d
