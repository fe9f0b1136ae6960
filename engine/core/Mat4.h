#pragma once

// 4x4 matrix of floats m00..m33 (row, column); points are column vectors (M * p).

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"

namespace engine {

struct Mat4 {
    float m00 = 0, m01 = 0, m02 = 0, m03 = 0;
    float m10 = 0, m11 = 0, m12 = 0, m13 = 0;
    float m20 = 0, m21 = 0, m22 = 0, m23 = 0;
    float m30 = 0, m31 = 0, m32 = 0, m33 = 0;

    static constexpr Mat4 zero() { return {}; }
    static Mat4 identity();
    // Translation * rotation * scale.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);

    float operator()(int row, int column) const;
    float& operator()(int row, int column);

    // The point transformed without the projective divide (the bottom row is ignored).
    Vec3 multiplyPoint3x4(Vec3 p) const;
    // The point transformed with the projective divide by w.
    Vec3 multiplyPoint(Vec3 p) const;
    // The direction transformed by the upper 3x3 block.
    Vec3 multiplyVector(Vec3 v) const;
    Mat4 transpose() const;
    // The inverse; the zero matrix when the matrix is singular.
    Mat4 inverse() const;

    friend bool operator==(const Mat4&, const Mat4&) = default;
};

Mat4 operator*(const Mat4& lhs, const Mat4& rhs);

}  // namespace engine
