#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "engine/core/Vector.h"

// Helpers on the engine's 2D vector. A member without a suffix returns a new vector; a member ending in
// Local changes the vector passed by reference. Only the named axes change; nothing clamps or guards a
// division, so float faults pass through as float values.
namespace bix::Vector2Extension {

using engine::Vec2;
using engine::Vec3;

// Writable on purpose; nothing in the program changes them after start-up.
inline Vec2 down{0.0f, -1.0f};
inline Vec2 left{-1.0f, 0.0f};

inline Vec2 SetX(Vec2 v, float f) { return {f, v.y}; }
inline Vec2 SetY(Vec2 v, float f) { return {v.x, f}; }
inline Vec3 SetZ(Vec2 v, float f) { return {v.x, v.y, f}; }
inline void SetXLocal(Vec2& v, float f) { v.x = f; }
inline void SetYLocal(Vec2& v, float f) { v.y = f; }
inline void SetXYLocal(Vec2& v, float x, float y) {
    v.x = x;
    v.y = y;
}
inline void SetLocal(Vec2& v, float x, float y) { SetXYLocal(v, x, y); }

inline Vec2 AddX(Vec2 v, float f) { return {v.x + f, v.y}; }
inline Vec2 AddY(Vec2 v, float f) { return {v.x, v.y + f}; }
inline Vec2 Add(Vec2 v, Vec2 b) { return {v.x + b.x, v.y + b.y}; }
inline Vec2 Add(Vec2 v, float x, float y) { return {v.x + x, v.y + y}; }
inline void AddXLocal(Vec2& v, float f) { v.x += f; }
inline void AddYLocal(Vec2& v, float f) { v.y += f; }
inline void AddLocal(Vec2& v, Vec2 b) {
    v.x += b.x;
    v.y += b.y;
}
inline void AddLocal(Vec2& v, float x, float y) {
    v.x += x;
    v.y += y;
}

inline Vec2 MulX(Vec2 v, float f) { return {v.x * f, v.y}; }
inline Vec2 MulY(Vec2 v, float f) { return {v.x, v.y * f}; }
inline Vec2 DivX(Vec2 v, float f) { return {v.x / f, v.y}; }
inline Vec2 DivY(Vec2 v, float f) { return {v.x, v.y / f}; }
inline Vec2 Mul(Vec2 v, Vec2 b) { return {v.x * b.x, v.y * b.y}; }
inline Vec2 Div(Vec2 v, Vec2 b) { return {v.x / b.x, v.y / b.y}; }
inline void MulXLocal(Vec2& v, float f) { v.x *= f; }
inline void MulYLocal(Vec2& v, float f) { v.y *= f; }
inline void DivXLocal(Vec2& v, float f) { v.x /= f; }
inline void DivYLocal(Vec2& v, float f) { v.y /= f; }
inline void MulLocal(Vec2& v, Vec2 b) {
    v.x *= b.x;
    v.y *= b.y;
}
inline void DivLocal(Vec2& v, Vec2 b) {
    v.x /= b.x;
    v.y /= b.y;
}

// The lerp of from.x, from.y towards to; t is not clamped and from.z is ignored.
inline Vec2 Lerp(Vec3 from, Vec2 to, float t) { return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}; }
// Moves from towards to in place; t is clamped to [0, 1].
void Lerp(Vec2& from, Vec2 to, float t);
// Writes the lerp of from and to into cache; t is clamped to [0, 1].
void Lerp(Vec2& cache, Vec2 from, Vec2 to, float t);

// Critically damped smoothing step towards target; velocity is carried between calls. A step that would
// pass the target lands on it with a zero velocity.
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed, float deltaTime);
// maxSpeed +infinity and deltaTime the scaled frame time when left out.
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& currentVelocity, float smoothTime);
// The same step, written into current (by-reference twin of SmoothDamp, named apart).
void SmoothDampLocal(Vec2& current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed,
                     float deltaTime);
void SmoothDampLocal(Vec2& current, Vec2 target, Vec2& currentVelocity, float smoothTime, float maxSpeed);
void SmoothDampLocal(Vec2& current, Vec2 target, Vec2& currentVelocity, float smoothTime);

// A draw in [minX, maxX], then one in [minY, maxY].
Vec2 Random(float minX, float maxX, float minY, float maxY);
// One float drawn in [v.x, v.y].
float Random(Vec2 v);

inline Vec3 ToVector3(Vec2 v) { return {v.x, v.y, 0.0f}; }
inline Vec3 ToVector3(Vec2 v, float z) { return {v.x, v.y, z}; }
std::vector<Vec3> ToVector3Array(std::span<const Vec2> vector);

// Turned counter-clockwise by degrees.
Vec2 Rotate(Vec2 v, float degrees);

}  // namespace bix::Vector2Extension
