/*
 * Evaluates projectile formulas and two overlap tests. Most overloads without a gravity argument
 * read the engine's settings at each call and forward to the form that takes g, so a formula is
 * changed there; AngleOfReach does its own arithmetic. The batch forms work out sine, cosine or
 * tangent once and then loop over the caller's arrays. The rectangle test writes its corners to
 * one static buffer, so its calls must not run at the same time on several threads.
 */
#include "framework/extensions/PhysicsExtension.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "engine/physics2d/PhysicsSettings.h"
#include "framework/core/CompositeFormat.h"

namespace bix {

std::string AngleResult::ToString() const {
    return CompositeFormat("Has Result: {0}, which lower component is: {1} / {2} , higher component is: {3} / {4}",
                           {HasResult, AngleLower, AngleLowerRadian, AngleHigher, AngleHigherRadian});
}

namespace PhysicsExtension {
namespace {

// The batch forms call this before their first write, so a failed check leaves the output
// untouched. A length of 0 passes and writes nothing.
void checkLength(std::size_t a, std::size_t b, int length) {
    if (length < 0 || static_cast<std::size_t>(length) > a || static_cast<std::size_t>(length) > b) {
        throw std::out_of_range("PhysicsExtension: an array is shorter than length");
    }
}

// The four-corner buffer shared by every RectCircleIntersection call, made on first use.
std::array<Vec3, 4>& rectCircleIntersectionBuffer() {
    static std::array<Vec3, 4> buffer;
    return buffer;
}

// The settings' gravity: as a magnitude (9.81 for a downward -9.81) and as a signed vertical acceleration.
// The formulas without a gravity argument are static, so they read the running engine's settings.
float gravityMagnitude() { return -engine::PhysicsSettings::current().gravity3D.y; }
float gravitySigned() { return engine::PhysicsSettings::current().gravity3D.y; }

}  // namespace

AngleResult AngleToHitCoordinate(Vec3 velocity, float x, float y) {
    return AngleToHitCoordinate(velocity, x, y, gravityMagnitude());
}
AngleResult AngleToHitCoordinate(float v, float x, float y) {
    return AngleToHitCoordinate(v, x, y, gravityMagnitude());
}
float DistanceTraveled(Vec3 velocity, float h, float a) {
    return DistanceTraveled(velocity.magnitude(), h, a, gravityMagnitude());
}
float DistanceTraveled(float v, float h, float a) { return DistanceTraveled(v, h, a, gravityMagnitude()); }
float TimeOfFlight(Vec3 velocity, float h, float a) { return TimeOfFlight(velocity, h, a, gravityMagnitude()); }
float TimeOfFlight(float v, float h, float a) { return TimeOfFlight(v, h, a, gravityMagnitude()); }
float AngleOfReach(Vec3 velocity, float distance) { return AngleOfReach(velocity.magnitude(), distance); }
// Inverts DistanceTraveledFromGround and gives the flatter of the two angles, at most 45 degrees.
// With v = 10, g = 9.81 and distance 5 it is about 0.256 radians. A distance beyond v² / g pushes
// the arcsine out of its domain and gives not a number.
float AngleOfReach(float v, float distance) { return std::asin(gravityMagnitude() * distance / (v * v)) / 2.0f; }
float DistanceTraveledFromGround(Vec3 velocity, float angleRadian) {
    return DistanceTraveledFromGround(velocity, angleRadian, gravityMagnitude());
}
// The time-based formulas add g / 2 * t², so they need the signed gravity; the magnitude would
// bend the path upwards.
float YAtTimeDelta(Vec3 velocity, float h, float a, float t) {
    return YAtTimeDelta(velocity, h, a, t, gravitySigned());
}
float YAtTimeDelta(float v, float h, float a, float t) { return YAtTimeDelta(v, h, a, t, gravitySigned()); }
Vec2 PositionAtTimeDelta(Vec3 velocity, Vec2 initialPosition, float a, float t) {
    return PositionAtTimeDelta(velocity, initialPosition, a, t, gravitySigned());
}
Vec2 PositionAtTimeDelta(float v, Vec2 initialPosition, float a, float t) {
    return PositionAtTimeDelta(v, initialPosition, a, t, gravitySigned());
}
float HeightAtX(Vec3 velocity, float h, float x, float a) { return HeightAtX(velocity, h, x, a, gravityMagnitude()); }
float VelocityAtX(Vec3 velocity, float x, float a) { return VelocityAtX(velocity, x, a, gravityMagnitude()); }
Vec2 DirectionAtX(Vec3 velocity, float x, float a) { return DirectionAtX(velocity, x, a, gravityMagnitude()); }

// Clamps the centre into the box on each axis to get the closest point, then compares squared
// distances to avoid a root. A centre inside the box has distance 0. For a box from 0 to 2 on x, a
// centre 1 past the side with radius 1 only touches and gives false. The z axis counts too.
bool AABBCircleIntersection(Vec3 aabbMin, Vec3 aabbMax, Vec3 sphereCenter, float sphereRadius) {
    const auto closest = [](float c, float lo, float hi) {
        float v = c < lo ? lo : c;
        return v > hi ? hi : v;
    };
    const Vec3 p{closest(sphereCenter.x, aabbMin.x, aabbMax.x), closest(sphereCenter.y, aabbMin.y, aabbMax.y),
                 closest(sphereCenter.z, aabbMin.z, aabbMax.z)};
    return (p - sphereCenter).sqrMagnitude() < sphereRadius * sphereRadius;
}

bool RectCircleIntersection(Vec3 boxCenter, Vec3 bPoint1, Vec3 bPoint2, Vec3 bPoint3, Vec3 bPoint4, Vec3 circleCenter,
                            float radius) {
    auto& corners = rectCircleIntersectionBuffer();
    corners = {bPoint1, bPoint2, bPoint3, bPoint4};
    const Vec3 d = circleCenter - boxCenter;
    const float length = d.magnitude();
    // Coinciding centres have no direction; the zero vector avoids a division by zero.
    const Vec3 n = length > 0.0f ? d / length : Vec3::zero();
    float reach = -std::numeric_limits<float>::infinity();
    // Finds how far the rectangle extends from its centre towards the circle, as the largest
    // projection of a corner on that direction.
    for (const Vec3& corner : corners) reach = std::fmax(reach, engine::dot(n, corner - boxCenter));
    // What remains after both extents is the gap. For a square of half side 1 and a circle 3 away
    // along x, radius 1 leaves a gap of 1, while radius 2 leaves 0, and touching counts as
    // overlap.
    if (length - reach - radius <= 0.0f) return true;
    // Coinciding centres overlap whatever the radius.
    return length == 0.0f;
}

// Solves the trajectory equation for the tangent of the angle, a quadratic with two roots. With v
// = 10, g = 10, x = 5 and y = 0, disc is 7500 and the angles are about 15 and 75 degrees. A disc
// of 0 makes both angles equal.
AngleResult AngleToHitCoordinate(float v, float x, float y, float g) {
    const float s = v * v;
    const float disc = s * s - g * (g * x * x + 2.0f * y * s);
    AngleResult result;
    // The point is out of reach at this speed, so the default result goes back with HasResult
    // false and zero angles.
    if (disc < 0.0f) return result;
    const float r = std::sqrt(disc);
    const float higher = std::atan((s + r) / (g * x));
    const float lower = std::atan((s - r) / (g * x));
    result.HasResult = true;
    result.AngleHigherRadian = higher;
    result.AngleLowerRadian = lower;
    result.AngleHigher = higher * 57.29578f;
    result.AngleLower = lower * 57.29578f;
    return result;
}

// Horizontal speed times the flight time that TimeOfFlight computes. A change to one formula must
// be matched in the other.
float DistanceTraveled(float v, float h, float a, float g) {
    const float sinA = std::sin(a);
    return std::cos(a) * v / g * (sinA * v + std::sqrt(2.0f * g * h + v * v * sinA * sinA));
}

// The later root of h + v * sin(a) * t - g / 2 * t² = 0, the moment the projectile comes down to
// height 0. A level launch from h = 5 with g = 10 takes 1 second.
float TimeOfFlight(float v, float h, float a, float g) {
    const float sinA = std::sin(a);
    return (sinA * v + std::sqrt(2.0f * g * h + v * v * sinA * sinA)) / g;
}

float DistanceTraveledFromGround(Vec3 velocity, float angleRadian, float g) {
    const float v = velocity.magnitude();
    return v * v / g * std::sin(2.0f * angleRadian);
}

// Replaces time by x / cv in the height formula. With v = 10 at 45 degrees, g = 10 and h = 0, the
// height at x = 5 is 5 - 2.5 = 2.5.
float HeightAtX(float v, float h, float x, float a, float g) {
    const float cv = std::cos(a) * v;
    return std::tan(a) * x + h - g * x * x / (2.0f * cv * cv);
}

// The length of the vector DirectionAtX returns, expanded so that the launch speed appears
// directly. Launched as in that example, the projectile is back at speed 10 at x = 10.
float VelocityAtX(Vec3 velocity, float x, float a, float g) {
    const float v = velocity.magnitude();
    const float q = g * x / (v * std::cos(a));
    return std::sqrt(v * v - 2.0f * g * x * std::tan(a) + q * q);
}

// Returns the velocity at x, not a unit vector. The horizontal part stays constant, while the
// vertical part loses g times the time x / cv.
Vec2 DirectionAtX(float v, float x, float a, float g) {
    const float cv = std::cos(a) * v;
    return {cv, std::sin(a) * v - g * x / cv};
}

// Each delta is the time since launch, not a step from the previous entry, so the entries are
// independent and need no order. g is signed here, as in YAtTimeDelta.
void PositionAtTimeDeltaNonAlloc(std::span<const float> inDeltas, float v, Vec2 initialPosition, float a, float g,
                                 std::span<Vec3> outPositions, int length) {
    checkLength(inDeltas.size(), outPositions.size(), length);
    const float cosA = std::cos(a);
    const float sinA = std::sin(a);
    for (int i = 0; i < length; ++i) {
        const float t = inDeltas[static_cast<std::size_t>(i)];
        outPositions[static_cast<std::size_t>(i)] = {cosA * v * t + initialPosition.x,
                                                     sinA * v * t + t * (g * 0.5f * t) + initialPosition.y, 0.0f};
    }
}

// Takes g as a positive magnitude, since it is subtracted. Only x of each input is read, measured
// from the launch point.
void DirectionAtXNonAlloc(std::span<const Vec3> inPositions, float v, float a, float g, std::span<Vec2> outPositions,
                          int length) {
    checkLength(inPositions.size(), outPositions.size(), length);
    const float cv = std::cos(a) * v;
    const float sv = std::sin(a) * v;
    for (int i = 0; i < length; ++i) {
        outPositions[static_cast<std::size_t>(i)] = {cv, sv - g / cv * inPositions[static_cast<std::size_t>(i)].x};
    }
}

void HeightAtX(std::span<const float> inHeights, float v, float h, float a, float g, std::span<float> outHeights,
               int length) {
    checkLength(inHeights.size(), outHeights.size(), length);
    const float cv = std::cos(a) * v;
    const float tanA = std::tan(a);
    // The part of the drop that does not depend on x, taken out of the loop; the result matches
    // the single-value HeightAtX.
    const float k = g / (2.0f * cv * cv);
    for (int i = 0; i < length; ++i) {
        // Read into a local before the write, so input and output may be the same array.
        const float x = inHeights[static_cast<std::size_t>(i)];
        outHeights[static_cast<std::size_t>(i)] = tanA * x + h - k * x * x;
    }
}

}  // namespace PhysicsExtension

}  // namespace bix
