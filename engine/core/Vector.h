/*
 * Provides small value types for vector arithmetic, used by the rectangle and spline code.
 * Operators and helpers take vectors by value and return new ones; only the compound assignments
 * change their left operand. Lengths, distances and approximate comparison all rest on the squared
 * length, and the clamped interpolations pass a limited t to the unclamped ones. Normalising
 * shares one threshold across the three sizes, so a tiny vector yields zero instead of a division
 * by almost nothing.
 */
#pragma once

// Plain 2D, 3D and 4D vectors with public components. Comparisons with == are exact;
// approxEqual() compares with a small tolerance.

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// Below this length a vector counts as zero when normalised.
inline constexpr float kNormaliseEpsilon = 1e-5f;

// Default construction gives the zero vector. The components are public and independent, with no
// invariant to keep between them.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float _x, float _y) : x(_x), y(_y) {}

    // These constants are functions because a class cannot hold a constexpr static member of its
    // own type initialised inside its body, where the type is still incomplete.
    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vec2 one() { return {1.0f, 1.0f}; }
    // Positive y points up, which matches a rectangle whose minimum corner is its lower left.
    static constexpr Vec2 up() { return {0.0f, 1.0f}; }
    static constexpr Vec2 down() { return {0.0f, -1.0f}; }
    static constexpr Vec2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vec2 right() { return {1.0f, 0.0f}; }

    // Saves the square root where only an order or a threshold matters: (3, 4) gives 25, and
    // magnitude() gives 5.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The unit vector in the same direction, or the zero vector when (nearly) zero.
    Vec2 normalized() const {
        const float m = magnitude();
        // A NaN length fails this comparison as well, so such a vector normalises to zero rather
        // than spreading NaN.
        return m > kNormaliseEpsilon ? Vec2{x / m, y / m} : zero();
    }

    // Returns the vector itself, so assignments can be chained.
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // The divisor is not checked: with IEEE floats, zero gives infinities, or NaN for a component
    // that is itself zero.
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    // No tolerance: values that differ only by rounding are unequal, and NaN equals nothing.
    friend constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

// Same conventions as the 2D type, with z added; x and y keep their meaning when xy() drops z.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    // z may be left out, so {x, y} also makes a 3D vector in the z = 0 plane.
    constexpr Vec3(float _x, float _y, float _z = 0.0f) : x(_x), y(_y), z(_z) {}
    // Widens a 2D vector with z = 0.
    constexpr explicit Vec3(Vec2 v, float _z = 0.0f) : x(v.x), y(v.y), z(_z) {}

    static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }
    // Forward is +z; with right +x and up +y, cross(right, up) gives forward.
    static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vec2 xy() const { return {x, y}; }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Divides by the length only above kNormaliseEpsilon; shorter vectors become exactly zero, so
    // callers can test the result against zero().
    Vec3 normalized() const {
        const float m = magnitude();
        return m > kNormaliseEpsilon ? Vec3{x / m, y / m, z / m} : zero();
    }

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// Has no compound assignments, unlike the smaller types; write a = a + b instead.
struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float _x, float _y, float _z, float _w) : x(_x), y(_y), z(_z), w(_w) {}
    // w is 0 unless given. Being explicit, the conversion never happens silently in a call that
    // expects four components.
    constexpr explicit Vec4(Vec3 v, float _w = 0.0f) : x(v.x), y(v.y), z(v.z), w(_w) {}

    static constexpr Vec4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vec4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    constexpr Vec3 xyz() const { return {x, y, z}; }
    // w counts like the other components, so normalized() also divides by a length that includes
    // it. This is not a perspective divide.
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec4 normalized() const {
        const float m = magnitude();
        return m > kNormaliseEpsilon ? Vec4{x / m, y / m, z / m, w / m} : zero();
    }

    friend constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vec4 operator-(Vec4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr Vec4 operator*(float s, Vec4 a) { return a * s; }
    friend constexpr Vec4 operator/(Vec4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
    friend constexpr bool operator==(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

// --- 2D ---
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Symmetric in its arguments, since the sign of the difference vanishes in the squares.
inline float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
// Multiplies component by component, (2, 3) and (4, 5) giving (8, 15); use dot() for the scalar
// product.
inline Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Works on each component separately, so the result may equal neither input: (1, 5) and (3, 2)
// give (1, 2). When one operand is NaN, fmin returns the other.
inline Vec2 min(Vec2 a, Vec2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
inline Vec2 max(Vec2 a, Vec2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
// Goes past the ends for t outside [0, 1]: from 2 to 6, t = 1.5 gives 8. At t = 1 rounding may
// leave the result slightly off b.
inline Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
// Unsigned angle between two directions in degrees, 0 when either is (nearly) zero.
float angle(Vec2 from, Vec2 to);
// Angle from `from` to `to` in degrees, counter-clockwise positive, in [-180, 180].
float signedAngle(Vec2 from, Vec2 to);
Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistance);
// velocity is a non-const reference, so the caller must pass a variable of its own, not a
// temporary.
Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float deltaTime);
// Compares squares to avoid the root. The test is strict, so a tolerance of 0 rejects even
// identical vectors.
inline bool approxEqual(Vec2 a, Vec2 b, float tolerance = 1e-5f) {
    return (a - b).sqrMagnitude() < tolerance * tolerance;
}

// --- 3D ---
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: swapping the arguments negates the result. Parallel vectors give zero.
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Taken per component, so the min and max of two points are the corners of the box around them.
inline Vec3 min(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
inline Vec3 max(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
inline Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Limits t first, so the result stays between a and b, apart from rounding.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
float angle(Vec3 from, Vec3 to);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);
// The tolerance bounds the length of the difference, not each component: with 0.1, differences of
// 0.08 in both x and y fail, as 0.0128 exceeds 0.01.
inline bool approxEqual(Vec3 a, Vec3 b, float tolerance = 1e-5f) {
    return (a - b).sqrMagnitude() < tolerance * tolerance;
}

// --- 4D ---
inline float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Interpolates w like the rest and does not renormalise the result.
inline Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }
inline Vec4 lerp(Vec4 a, Vec4 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

}  // namespace engine
