#pragma once

// Uniform Catmull-Rom interpolation.

#include <span>

#include "engine/core/Vector.h"

namespace engine {

// The segment from b to c shaped by a and d, at u in [0, 1]:
// 0.5 * ((-a + 3b - 3c + d) u^3 + (2a - 5b + 4c - d) u^2 + (-a + c) u + 2b).
Vec3 catmullRom(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u);
Vec2 catmullRom(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float u);

// The point at t in [0, 1] (clamped) of the spline over the control points; it passes through
// points[1] .. points[n-2], the end points only shape the ends. With n control points,
// k = min(floor(t(n-3)), n-4) and u = t(n-3) - k. With fewer than four points the path is the
// straight polyline through them (one point: that point; none: zero).
Vec3 catmullRomPath(std::span<const Vec3> points, float t);

}  // namespace engine
