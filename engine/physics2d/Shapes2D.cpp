/*
 * Turns circle, box, polygon and edge shapes into colliders in the body's frame and hands them to
 * a ShapeSink. A build checks its numbers first, then places its geometry with toBody; input it
 * cannot use is reported through sink.warn and yields no collider. Boxes and polygons share
 * closedOutline, which cleans the outline and cuts it into convex pieces, while edges become a
 * chain of segments. The sink's buffers are scratch space that the next build overwrites.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics2d/Body2D.h"
#include "engine/physics2d/Geometry2D.h"

namespace engine {

namespace {
std::string text(float v) { return std::to_string(v); }

void outline(std::span<const Vec2> points, const Affine2& toBody, std::vector<Vec2>& out) {
    out.clear();
    for (Vec2 p : points) out.push_back(toBody.apply(p));
}

// A closed outline in the body's frame as convex pieces: mirrored placements are turned back
// counter-clockwise; degenerate outlines are refused.
void closedOutline(std::span<const Vec2> placed, ShapeSink& sink) {
    geometry2d::OutlineBuffers& buffers = sink.buffers();
    // The ring lives in welded because the incoming points already occupy the placed buffer; the
    // two must stay separate vectors.
    std::vector<Vec2>& ring = buffers.welded;
    geometry2d::weld(placed, 0.0025f, true, ring);
    geometry2d::dropRepeated(ring, buffers.order);
    if (ring.size() > geometry2d::kMaxOutlinePoints) {
        sink.warn("has " + std::to_string(ring.size()) + " distinct points (at most " +
                  std::to_string(geometry2d::kMaxOutlinePoints) + "); no collider made");
        return;
    }
    const float area = geometry2d::signedArea(ring);
    // Welding can leave fewer than three points, and three or more may still enclose almost
    // nothing: a 0.01 by 0.002 sliver has area 0.00002 and is refused.
    if (ring.size() < 3 || std::fabs(area) <= 0.000025f) {
        sink.warn("has a degenerate outline (area " + text(area) + "); no collider made");
        return;
    }
    // Reversing the order flips the sign of the area: a clockwise unit square goes from -1 to 1,
    // the winding decompose is given.
    if (area < 0.0f) std::reverse(ring.begin(), ring.end());
    const char* problem = "";
    if (!geometry2d::decompose(ring, buffers.pieces, problem))
        sink.warn(std::string("outline ") + problem + "; only part of it collides");
    // Also runs after a failed decompose, so the pieces found until then still collide.
    for (std::size_t i = 0; i < buffers.pieces.size(); ++i) sink.convex(buffers.pieces[i]);
}
}  // namespace

// The tolerance is absolute and applies to each of the six numbers alone, translation included; a
// NaN in either transform makes the result false.
bool Affine2::near(const Affine2& o, float tolerance) const {
    return std::fabs(a - o.a) <= tolerance && std::fabs(b - o.b) <= tolerance && std::fabs(c - o.c) <= tolerance &&
           std::fabs(d - o.d) <= tolerance && std::fabs(tx - o.tx) <= tolerance && std::fabs(ty - o.ty) <= tolerance;
}

void CircleShape2D::build(const Affine2& toBody, ShapeSink& sink) const {
    if (!std::isfinite(radius) || !geometry2d::finite(offset)) {
        sink.warn("has a radius or offset that is not a number; no collider made");
        return;
    }
    // A circle under a non-uniform scale takes the larger axis.
    const float sx = std::hypot(toBody.a, toBody.c), sy = std::hypot(toBody.b, toBody.d);
    // With a = 2, d = 3 and no rotation, a radius of 0.5 becomes 0.5 * 3 = 1.5. The hypot lengths
    // keep a rotation from changing the result.
    const float r = radius * std::max(sx, sy);
    // Written as a negated comparison so that a NaN from the transform is refused along with
    // negative and tiny radii.
    if (!(r >= 0.005f)) {
        sink.warn("has radius " + text(r) + " (at least 0.005 is needed); no collider made");
        return;
    }
    if (r > kSizeRange.max) {
        sink.warn("has radius " + record::numberText(r) + " after scaling (at most " +
                  record::numberText(kSizeRange.max) + "); no collider made");
        return;
    }
    sink.circle(toBody.apply(offset), r);
}

void BoxShape2D::build(const Affine2& toBody, ShapeSink& sink) const {
    if (!geometry2d::finite(size) || !geometry2d::finite(offset)) {
        sink.warn("has a size or offset that is not a number; no collider made");
        return;
    }
    // The sides as placed: a box the physics cannot take is refused before it reaches it.
    const float sideX = std::fabs(size.x) * std::hypot(toBody.a, toBody.c);
    // fabs lets a negative size through as a mirrored box; closedOutline later restores the
    // winding. A box with a zero side passes here and is refused there for its area.
    const float sideY = std::fabs(size.y) * std::hypot(toBody.b, toBody.d);
    if (!(sideX <= kSizeRange.max && sideY <= kSizeRange.max)) {
        sink.warn("has sides " + record::numberText(sideX) + " by " + record::numberText(sideY) +
                  " after scaling (at most " + record::numberText(kSizeRange.max) + "); no collider made");
        return;
    }
    const Vec2 h = size * 0.5f;
    // Counter-clockwise from the lower left for positive sizes: size (2, 1) without offset gives
    // (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5).
    const Vec2 corners[4] = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
                             offset + Vec2{-h.x, h.y}};
    std::vector<Vec2>& placed = sink.buffers().placed;
    outline(corners, toBody, placed);
    closedOutline(placed, sink);
}

namespace {
// How far from its body a point of an outline may lie, after scaling.
constexpr float kMaxPlaced = 100000.0f;

// The points with the offset, placed in the body's frame; false (warned) when one is not a number.
bool placedPoints(std::span<const Vec2> points, Vec2 offset, const Affine2& toBody, ShapeSink& sink,
                  std::vector<Vec2>& out) {
    if (!geometry2d::allFinite(points) || !geometry2d::finite(offset)) {
        sink.warn("has a point that is not a number; no collider made");
        return false;
    }
    out.clear();
    // The offset is added before the transform, so it is scaled and rotated together with the
    // points.
    for (Vec2 p : points) out.push_back(toBody.apply(p + offset));
    // Finite input can still overflow or turn into NaN in the transform, so the placed points are
    // checked again; the negated test catches both.
    for (Vec2 p : out)
        if (!(std::fabs(p.x) <= kMaxPlaced && std::fabs(p.y) <= kMaxPlaced)) {
            sink.warn("has a point " + record::numberText(std::max(std::fabs(p.x), std::fabs(p.y))) +
                      " from its body after scaling (at most " + record::numberText(kMaxPlaced) +
                      "); no collider made");
            return false;
        }
    return true;
}
}  // namespace

void PolygonShape2D::build(const Affine2& toBody, ShapeSink& sink) const {
    std::vector<Vec2>& placed = sink.buffers().placed;
    if (placedPoints(_points, offset, toBody, sink, placed)) closedOutline(placed, sink);
}

void EdgeShape2D::build(const Affine2& toBody, ShapeSink& sink) const {
    std::vector<Vec2>& placed = sink.buffers().placed;
    std::vector<Vec2>& line = sink.buffers().welded;
    if (!placedPoints(_points, offset, toBody, sink, placed)) return;
    // An open line: welded with twice the tolerance of a closed outline, and with false where
    // closedOutline passes true.
    geometry2d::weld(placed, 0.005f, false, line);
    geometry2d::straighten(line);
    if (line.size() < 2) {
        sink.warn("has fewer than 2 distinct points; no collider made");
        return;
    }
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        // Each segment also carries its neighbouring points; at an end of the line the end point
        // stands in for the absent one. A line A, B, C gives (A, A, B, C) and then (A, B, C, C).
        const Vec2 before = i > 0 ? line[i - 1] : line[i];
        const Vec2 after = i + 2 < line.size() ? line[i + 2] : line[i + 1];
        sink.segment(before, line[i], line[i + 1], after);
    }
}

}  // namespace engine
