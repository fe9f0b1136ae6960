#pragma once

// Unit quaternion rotations. Euler angles are degrees applied about z, then x, then y
// (q = qy * qx * qz); positive angles turn counter-clockwise looking down the axis.

#include "engine/core/Vector.h"

namespace engine {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float _x, float _y, float _z, float _w) : x(_x), y(_y), z(_z), w(_w) {}

    static constexpr Quat identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Rotation by `degrees` about `axis` (normalised here; a zero axis gives the identity).
    static Quat angleAxis(float degrees, Vec3 axis);
    static Quat euler(float xDegrees, float yDegrees, float zDegrees);
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Rotation about the z axis, the turn of a 2D object on the screen.
    static Quat aboutZ(float degrees) { return angleAxis(degrees, Vec3::forward()); }
    // Rotation whose local +z points along `forward` and local +y towards `up`; identity for a zero forward.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // Shortest rotation that turns direction `from` onto direction `to`.
    static Quat fromToRotation(Vec3 from, Vec3 to);

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat normalized() const;
    Quat inverse() const { return {-x, -y, -z, w}; }

    friend constexpr bool operator==(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

// Rotation `a` applied after rotation `b`.
inline Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The point p turned by the unit quaternion q.
inline Vec3 operator*(Quat q, Vec3 p) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    return {(1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z,
            (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y + (q.y * z2 - q.w * x2) * p.z,
            (q.x * z2 - q.w * y2) * p.x + (q.y * z2 + q.w * x2) * p.y + (1.0f - (q.x * x2 + q.y * y2)) * p.z};
}

inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle in degrees between two rotations.
float angle(Quat a, Quat b);
// Component-wise blend the short way round, normalised; t is clamped (lerpUnclamped does not clamp).
Quat lerp(Quat a, Quat b, float t);
Quat lerpUnclamped(Quat a, Quat b, float t);
// Constant-speed blend the short way round; t is clamped.
Quat slerp(Quat a, Quat b, float t);
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// Same rotation (q and -q are equal) within a tolerance on the dot product.
inline bool approxEqual(Quat a, Quat b, float tolerance = 1e-5f) { return std::fabs(dot(a, b)) > 1.0f - tolerance; }

}  // namespace engine
