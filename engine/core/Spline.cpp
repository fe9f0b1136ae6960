/*
 * Evaluates the 2D and 3D curve through one shared template, and builds the multi-point path on
 * it: clean t, treat short lists as a polyline, else pick four neighbouring points and a local
 * parameter.
 */
#include "engine/core/Spline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
template <class V>
V catmull(V a, V b, V c, V d, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    // At u = 0 only 2b remains, giving b; at u = 1 the terms add up to 2c, giving c.
    return 0.5f *
           ((-a + 3.0f * b - 3.0f * c + d) * u3 + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 + (-a + c) * u + 2.0f * b);
}
}  // namespace

Vec3 catmullRom(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u) { return catmull(a, b, c, d, u); }
Vec2 catmullRom(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float u) { return catmull(a, b, c, d, u); }

Vec3 catmullRomPath(std::span<const Vec3> points, float t) {
    // A parameter that is no number would index the path with floor(NaN).
    t = std::isfinite(t) ? clamp01(t) : 0.0f;
    const int n = static_cast<int>(points.size());
    if (n == 0) return Vec3::zero();
    if (n < 4) {
        if (n == 1) return points[0];
        const float s = t * static_cast<float>(n - 1);
        // The cap keeps i + 1 in range at t = 1.
        const int i = std::min(static_cast<int>(s), n - 2);
        return lerpUnclamped(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i + 1)],
                             s - static_cast<float>(i));
    }
    const float span = t * static_cast<float>(n - 3);
    // Six points at t = 0.5: span 1.5, k = 1, u = 0.5. At t = 1 the cap gives k = 2, u = 1.
    const int k = std::min(static_cast<int>(std::floor(span)), n - 4);
    const float u = span - static_cast<float>(k);
    const auto at = [&](int i) { return points[static_cast<std::size_t>(i)]; };
    return catmull(at(k), at(k + 1), at(k + 2), at(k + 3), u);
}

}  // namespace engine
