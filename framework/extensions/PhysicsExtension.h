#pragma once

#include <cmath>
#include <span>
#include <string>

#include "engine/core/Vector.h"

namespace bix {

// The two launch angles that pass through a point, in degrees and radians.
struct AngleResult {
    bool HasResult = false;
    float AngleLower = 0.0f;
    float AngleHigher = 0.0f;
    float AngleLowerRadian = 0.0f;
    float AngleHigherRadian = 0.0f;

    std::string ToString() const;
};

// Orders ray-cast hits nearest first by their distance; a not-a-number distance sorts before every number.
struct RaycastHitComparer {
    template <typename Hit>
    int Compare(const Hit& x, const Hit& y) const {
        return CompareDistances(x.distance, y.distance);
    }
    template <typename Hit>
    bool operator()(const Hit& x, const Hit& y) const {
        return Compare(x, y) < 0;
    }
    static int CompareDistances(float x, float y) {
        if (x < y) return -1;
        if (x > y) return 1;
        if (x == y) return 0;
        if (std::isnan(x)) return std::isnan(y) ? 0 : -1;
        return 1;
    }
    static const RaycastHitComparer Default;
};
inline const RaycastHitComparer RaycastHitComparer::Default{};

// Overlap tests and the ballistic formulas of a projectile launched at speed v and angle a (radians) from
// height h. "g" below is a positive magnitude unless a formula says it takes the signed vertical gravity.
// Nothing guards a divisor or a square root: the float results pass through.
namespace PhysicsExtension {

using engine::Vec2;
using engine::Vec3;

// True when the squared distance is at most radius squared.
inline bool Hit(Vec3 start, Vec3 end, float radius) { return (start - end).sqrMagnitude() <= radius * radius; }
// True when the box's closest point is strictly nearer than the radius.
bool AABBCircleIntersection(Vec3 aabbMin, Vec3 aabbMax, Vec3 sphereCenter, float sphereRadius);
// A separating test along the line of the centres; the four points are the rectangle's corners. Uses a
// shared four-corner buffer.
bool RectCircleIntersection(Vec3 boxCenter, Vec3 bPoint1, Vec3 bPoint2, Vec3 bPoint3, Vec3 bPoint4, Vec3 circleCenter,
                            float radius);

AngleResult AngleToHitCoordinate(float v, float x, float y, float g);
inline AngleResult AngleToHitCoordinate(Vec3 velocity, float x, float y, float g) {
    return AngleToHitCoordinate(velocity.magnitude(), x, y, g);
}
float DistanceTraveled(float v, float h, float a, float g);
float TimeOfFlight(float v, float h, float a, float g);
inline float TimeOfFlight(Vec3 velocity, float h, float a, float g) {
    return TimeOfFlight(velocity.magnitude(), h, a, g);
}
float DistanceTraveledFromGround(Vec3 velocity, float angleRadian, float g);
inline float XAtTimeDelta(float v, float a, float t, float initialWidth = 0.0f) {
    return v * t * std::cos(a) + initialWidth;
}
inline float XAtTimeDelta(Vec3 velocity, float a, float t, float initialWidth = 0.0f) {
    return XAtTimeDelta(velocity.magnitude(), a, t, initialWidth);
}
// g signed (negative downwards).
inline float YAtTimeDelta(float v, float h, float a, float t, float g) {
    return t * t * (g * 0.5f) + v * t * std::sin(a) + h;
}
inline float YAtTimeDelta(Vec3 velocity, float h, float a, float t, float g) {
    return YAtTimeDelta(velocity.magnitude(), h, a, t, g);
}
// g signed.
inline Vec2 PositionAtTimeDelta(float v, Vec2 initialPosition, float a, float t, float g) {
    return {XAtTimeDelta(v, a, t, initialPosition.x), YAtTimeDelta(v, initialPosition.y, a, t, g)};
}
inline Vec2 PositionAtTimeDelta(Vec3 velocity, Vec2 initialPosition, float a, float t, float g) {
    return PositionAtTimeDelta(velocity.magnitude(), initialPosition, a, t, g);
}
inline void PositionAtTimeDeltaNonAlloc(float v, Vec2 initialPosition, float a, float t, float g, Vec2& result) {
    result = PositionAtTimeDelta(v, initialPosition, a, t, g);
}
inline Vec3 PositionAtTimeDelta3D(float v, Vec2 initialPosition, float a, float t, float g) {
    return Vec3(PositionAtTimeDelta(v, initialPosition, a, t, g));
}
inline void PositionAtTimeDelta3DNonAlloc(float v, Vec2 initialPosition, float a, float t, float g, Vec3& result) {
    result = PositionAtTimeDelta3D(v, initialPosition, a, t, g);
}
float HeightAtX(float v, float h, float x, float a, float g);
inline float HeightAtX(Vec3 velocity, float h, float x, float a, float g) {
    return HeightAtX(velocity.magnitude(), h, x, a, g);
}
float VelocityAtX(Vec3 velocity, float x, float a, float g);
Vec2 DirectionAtX(float v, float x, float a, float g);
inline Vec2 DirectionAtX(Vec3 velocity, float x, float a, float g) {
    return DirectionAtX(velocity.magnitude(), x, a, g);
}
inline void DirectionAtXNonAlloc(float v, float x, float a, float g, Vec2& result) {
    result = DirectionAtX(v, x, a, g);
}

// The forms without a gravity argument read the 3D gravity of the physics settings: its negated vertical
// component as the magnitude, or the vertical component itself where the formula takes it signed.
AngleResult AngleToHitCoordinate(Vec3 velocity, float x, float y);
AngleResult AngleToHitCoordinate(float v, float x, float y);
float DistanceTraveled(Vec3 velocity, float h, float a);
float DistanceTraveled(float v, float h, float a);
float TimeOfFlight(Vec3 velocity, float h, float a);
float TimeOfFlight(float v, float h, float a);
float AngleOfReach(Vec3 velocity, float distance);
float AngleOfReach(float v, float distance);
float DistanceTraveledFromGround(Vec3 velocity, float angleRadian);
float YAtTimeDelta(Vec3 velocity, float h, float a, float t);                     // signed
float YAtTimeDelta(float v, float h, float a, float t);                           // signed
Vec2 PositionAtTimeDelta(Vec3 velocity, Vec2 initialPosition, float a, float t);  // signed
Vec2 PositionAtTimeDelta(float v, Vec2 initialPosition, float a, float t);        // signed
float HeightAtX(Vec3 velocity, float h, float x, float a);
float VelocityAtX(Vec3 velocity, float x, float a);
Vec2 DirectionAtX(Vec3 velocity, float x, float a);

// Batch forms over the first length elements of caller-owned arrays (std::out_of_range when shorter).
void PositionAtTimeDeltaNonAlloc(std::span<const float> inDeltas, float v, Vec2 initialPosition, float a, float g,
                                 std::span<Vec3> outPositions, int length);
void DirectionAtXNonAlloc(std::span<const Vec3> inPositions, float v, float a, float g, std::span<Vec2> outPositions,
                          int length);
// The inputs are horizontal distances.
void HeightAtX(std::span<const float> inHeights, float v, float h, float a, float g, std::span<float> outHeights,
               int length);

}  // namespace PhysicsExtension

}  // namespace bix
