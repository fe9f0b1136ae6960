#pragma once

#include <cmath>

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

// Move, grow, set edges of, test overlap of and draw random points from an axis-aligned rectangle; the
// rectangle is taken by value and a new one returned.
namespace bix::RectExtension {

using engine::Rect;

inline float GetRightSide(Rect rect) { return rect.x + rect.width; }
inline float GetRightSide(Rect rect, float additionalValue) { return rect.x + rect.width + additionalValue; }
// The overlap test of two rectangles given by their centre x, y and their size: both distances strictly below
// half the summed sizes. (For rectangles given by their minimum corner this is not an overlap test.)
inline bool Intersect(Rect rectA, Rect rectB) {
    return std::fabs(rectA.x - rectB.x) < std::fabs(rectA.width + rectB.width) * 0.5f &&
           std::fabs(rectA.y - rectB.y) < std::fabs(rectA.height + rectB.height) * 0.5f;
}
inline bool isIntersect(Rect rectA, Rect rectB) { return Intersect(rectA, rectB); }
inline Rect AddX(Rect r, float x) { return {r.x + x, r.y, r.width, r.height}; }
inline Rect AddY(Rect r, float y) { return {r.x, r.y + y, r.width, r.height}; }
inline Rect AddXY(Rect r, float x, float y) { return {r.x + x, r.y + y, r.width, r.height}; }
inline Rect Add(Rect r, engine::Vec3 position) { return AddXY(r, position.x, position.y); }
inline Rect AddWidth(Rect r, float width) { return {r.x, r.y, r.width + width, r.height}; }
inline Rect AddHeight(Rect r, float height) { return {r.x, r.y, r.width, r.height + height}; }
inline Rect AddXMin(Rect r, float x) { return Rect::fromEdges(r.xMin() + x, r.yMin(), r.xMax(), r.yMax()); }
inline Rect AddXMax(Rect r, float x) { return Rect::fromEdges(r.xMin(), r.yMin(), r.xMax() + x, r.yMax()); }
inline Rect AddYMin(Rect r, float y) { return Rect::fromEdges(r.xMin(), r.yMin() + y, r.xMax(), r.yMax()); }
inline Rect AddYMax(Rect r, float y) { return Rect::fromEdges(r.xMin(), r.yMin(), r.xMax(), r.yMax() + y); }
inline Rect SetXMin(Rect r, float x) { return Rect::fromEdges(x, r.yMin(), r.xMax(), r.yMax()); }
inline Rect SetXMax(Rect r, float x) { return Rect::fromEdges(r.xMin(), r.yMin(), x, r.yMax()); }
inline Rect SetYMin(Rect r, float y) { return Rect::fromEdges(r.xMin(), y, r.xMax(), r.yMax()); }
inline Rect SetYMax(Rect r, float y) { return Rect::fromEdges(r.xMin(), r.yMin(), r.xMax(), y); }
inline float GetHorizontalAverage(engine::RectOffset rectOffset) {
    return static_cast<float>(rectOffset.horizontal()) * 0.5f;
}
// x drawn in [xMin, xMax] first, then y in [yMin, yMax].
engine::Vec2 RandomV2(Rect r);
engine::Vec3 RandomV3(Rect r);

}  // namespace bix::RectExtension
