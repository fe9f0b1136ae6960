#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "engine/core/Vector.h"

// Helpers on the engine's 3D vector. A member without a suffix returns a new vector; a member ending in
// Local changes the vector passed by reference. Only the named axes change; nothing clamps or guards a
// division.
namespace bix::Vector3Extension {

using engine::Vec2;
using engine::Vec3;

inline Vec3 SetX(Vec3 v, float x) { return {x, v.y, v.z}; }
inline Vec3 SetY(Vec3 v, float y) { return {v.x, y, v.z}; }
inline Vec3 SetZ(Vec3 v, float z) { return {v.x, v.y, z}; }
inline Vec3 SetXY(Vec3 v, float x, float y) { return {x, y, v.z}; }
inline Vec3 SetXY(Vec3 v, Vec2 param) { return {param.x, param.y, v.z}; }
inline Vec3 Set(Vec3 v, Vec2 b) { return {b.x, b.y, v.z}; }
inline Vec3 Set(Vec3 v, float x, float y) { return {x, y, v.z}; }
inline Vec3 SetYZ(Vec3 v, float y, float z) { return {v.x, y, z}; }
inline Vec3 SetXZ(Vec3 v, float x, float z) { return {x, v.y, z}; }
inline void SetXLocal(Vec3& v, float value) { v.x = value; }
inline void SetYLocal(Vec3& v, float value) { v.y = value; }
inline void SetZLocal(Vec3& v, float value) { v.z = value; }
inline void SetXYLocal(Vec3& v, float x, float y) {
    v.x = x;
    v.y = y;
}
inline void SetLocal(Vec3& v, Vec2 b) {
    v.x = b.x;
    v.y = b.y;
}
inline void SetLocal(Vec3& v, float x, float y) {
    v.x = x;
    v.y = y;
}
inline void SetYZLocal(Vec3& v, float y, float z) {
    v.y = y;
    v.z = z;
}
inline void SetXZLocal(Vec3& v, float x, float z) {
    v.x = x;
    v.z = z;
}
inline void SetLocal(Vec3& v, float x, float y, float z) { v = {x, y, z}; }

inline Vec3 AddX(Vec3 v, float f) { return {v.x + f, v.y, v.z}; }
inline Vec3 AddY(Vec3 v, float f) { return {v.x, v.y + f, v.z}; }
inline Vec3 AddZ(Vec3 v, float f) { return {v.x, v.y, v.z + f}; }
inline Vec3 AddXY(Vec3 v, float x, float y) { return {v.x + x, v.y + y, v.z}; }
inline Vec3 Add(Vec3 v, float x, float y) { return AddXY(v, x, y); }
inline Vec3 Add(Vec3 v, Vec2 b) { return AddXY(v, b.x, b.y); }
inline Vec3 SubX(Vec3 v, float f) { return {v.x - f, v.y, v.z}; }
inline Vec3 SubY(Vec3 v, float f) { return {v.x, v.y - f, v.z}; }
// z is taken from a, not subtracted.
inline Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z}; }
// One form serves both the by-value and the by-reference operand.
inline void AddXLocal(Vec3& v, const float& f) { v.x += f; }
inline void AddYLocal(Vec3& v, float f) { v.y += f; }
inline void AddZLocal(Vec3& v, float f) { v.z += f; }
inline void AddLocal(Vec3& v, Vec2 b) {
    v.x += b.x;
    v.y += b.y;
}
inline void AddLocal(Vec3& v, float x, float y) {
    v.x += x;
    v.y += y;
}
inline void AddLocal(Vec3& v, const Vec3& b) {
    v.x += b.x;
    v.y += b.y;
    v.z += b.z;
}
inline void SubLocal(Vec3& v, const Vec3& b) {
    v.x -= b.x;
    v.y -= b.y;
    v.z -= b.z;
}

inline Vec3 MulX(Vec3 v, float f) { return {v.x * f, v.y, v.z}; }
inline Vec3 MulY(Vec3 v, float f) { return {v.x, v.y * f, v.z}; }
inline Vec3 MulZ(Vec3 v, float f) { return {v.x, v.y, v.z * f}; }
inline Vec3 DivX(Vec3 v, float f) { return {v.x / f, v.y, v.z}; }
inline Vec3 DivY(Vec3 v, float f) { return {v.x, v.y / f, v.z}; }
inline Vec3 DivZ(Vec3 v, float f) { return {v.x, v.y, v.z / f}; }
inline Vec3 MulXZ(Vec3 v, float x, float z) { return {v.x * x, v.y, v.z * z}; }
inline Vec3 Mul(Vec3 v, Vec3 b) { return {v.x * b.x, v.y * b.y, v.z * b.z}; }
inline Vec3 Div(Vec3 v, Vec3 b) { return {v.x / b.x, v.y / b.y, v.z / b.z}; }
inline Vec3 Mul(Vec3 v, Vec2 b) { return {v.x * b.x, v.y * b.y, v.z}; }
inline Vec3 Div(Vec3 v, Vec2 b) { return {v.x / b.x, v.y / b.y, v.z}; }
inline void MulXLocal(Vec3& v, float f) { v.x *= f; }
inline void MulYLocal(Vec3& v, float f) { v.y *= f; }
inline void MulZLocal(Vec3& v, float f) { v.z *= f; }
inline void DivXLocal(Vec3& v, float f) { v.x /= f; }
inline void DivYLocal(Vec3& v, float f) { v.y /= f; }
inline void DivZLocal(Vec3& v, float f) { v.z /= f; }

// Not clamped: t outside [0, 1] extrapolates.
inline Vec3 Lerp(Vec3 from, Vec3 to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}
// Writes the lerp of from and to into backingField; t is clamped to [0, 1].
void Lerp(Vec3& backingField, Vec3 from, Vec3 to, float t);
// Moves from towards to in place, t clamped to [0, 1] (by-reference twin of Lerp, named apart).
void LerpLocal(Vec3& from, const Vec3& to, float t);
// Moves from.x and from.y towards to in place, t clamped; from.z unchanged.
void LerpLocal(Vec3& from, const Vec2& to, float t);
// t clamped and eased to 3t^2 - 2t^3, then a clamped lerp of all three axes.
Vec3 SmoothStep(Vec3 fromTarget, Vec3 toTarget, float t);

// Critically damped smoothing step towards target (see Vector2Extension::SmoothDamp).
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime);
void SmoothDampLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed,
                     float deltaTime);
void SmoothDampLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed);
void SmoothDampLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime);
// The same on the unscaled frame time.
Vec3 SmoothDampUnscaled(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed);
Vec3 SmoothDampUnscaled(Vec3 current, Vec3 target, Vec3& currentVelocity, float smoothTime);
void SmoothDampUnscaledLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime, float maxSpeed);
void SmoothDampUnscaledLocal(Vec3& current, Vec3 target, Vec3& currentVelocity, float smoothTime);

// Per axis, x then y then z, a draw between close and far of that axis.
Vec3 Random(Vec3 close, Vec3 far);
// Per axis a draw in [0, v of that axis].
Vec3 Random(Vec3 v);
// Per axis a draw in [0, 1].
Vec3 Random();

inline Vec2 ToVector2(Vec3 v) { return {v.x, v.y}; }
std::vector<Vec2> ToVector2Array(std::span<const Vec3> vector);
std::vector<Vec2> ToVector2List(const std::vector<Vec3>& vector);
std::vector<Vec3> ToVector3List(const std::vector<Vec2>& vector);

inline Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// The z of the cross product taken in the x/y plane (both z ignored).
inline float Cross(Vec3 a, Vec3 b) { return a.x * b.y - a.y * b.x; }
inline float SqrDistance(Vec3 a, Vec3 b) { return (a - b).sqrMagnitude(); }
// Each axis rounded (half to even) to the nearest multiple of 1 / multiplier.
Vec3 Compress(Vec3 v, int multiplier);

}  // namespace bix::Vector3Extension
