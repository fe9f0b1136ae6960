/*
 * Keeps a rectangle as corner plus size and computes its edges, corners and centre on each call,
 * so changing a public field leaves no stale value behind. The point and overlap tests read those
 * computed edges, which is why a width or height of zero or less contains no point. The integer
 * edge offset is a separate plain value.
 */
#pragma once

// Axis-aligned rectangle (minimum corner plus size) and an integer edge offset.

#include "engine/core/Vector.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float _x, float _y, float _width, float _height) : x(_x), y(_y), width(_width), height(_height) {}
    // From the four edges; nothing reorders them, so a crossed pair gives a negative size.
    static constexpr Rect fromEdges(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 min() const { return {xMin(), yMin()}; }
    constexpr Vec2 max() const { return {xMax(), yMax()}; }

    // Lower edges included, upper edges excluded.
    constexpr bool contains(Vec2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict on all four sides, so rectangles that only touch do not overlap: spans 0..10 and
    // 10..20 fail at 10 < 10.
    constexpr bool overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    // Exact float comparison; a NaN field makes a rectangle unequal even to itself.
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // Both sides together: left 4 and right 6 give 10.
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace engine
