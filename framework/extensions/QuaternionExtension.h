#pragma once

#include <span>

#include "engine/core/Mat4.h"
#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

// Rotations in the 2D plane and partial rotations of points that compute only some output axes.
namespace bix::QuaternionExtension {

using engine::Quat;
using engine::Vec3;
using engine::Vec4;

inline Vec4 ToVector4(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuaternion(Vec4 q) { return {q.x, q.y, q.z, q.w}; }
// The turn about z towards to (d.z ignored); the identity for equal points.
Quat LookRotation2D(Vec3 from, Vec3 to);
// A turn about z by a whole number of degrees drawn from 0 to 359.
Quat RandomZ();
// The rotation of (point.x, point.y, 0); point.z is not read.
void MulSkipZ(Vec3& result, const Quat& rotation, const Vec3& point);
// x and y of the rotated point; result.z = 0.
void MulXY(Vec3& result, const Quat& rotation, const Vec3& point);
// x of the rotated point; result.y = result.z = 0.
void MulX(Vec3& result, const Quat& rotation, const Vec3& point);
// output[outputStartIndex + j] = rotation of input[j] for j < length. Throws std::out_of_range when either
// array is too short.
void Mul(std::span<const Vec3> input, const Quat& rotation, std::span<Vec3> output, int outputStartIndex, int length);

}  // namespace bix::QuaternionExtension

namespace bix::MatrixExtension {
// result = lhs * rhs, element by element; result must be neither lhs nor rhs.
void Mul(engine::Mat4& result, const engine::Mat4& lhs, const engine::Mat4& rhs);
}  // namespace bix::MatrixExtension
